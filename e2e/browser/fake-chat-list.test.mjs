// The fake backend's chat list family: list answers, link look-ups and pinned order.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';

test('chat list family: list with preload, linkResolve, linkFor, pinned reorder', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const session = 'PAIRsession000000000001';
  const post = (method, body) =>
    fetch(`${backend.origin}/api/Chat/${method}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-QZ-Session': session },
      body: JSON.stringify(body),
    }).then((response) => response.json());
  try {
    await control.setState({ preloadChat: { session_id: 'SESSION-DEMO-1' } });
    const list = await post('list', { scope: 'all', page_size: 20, offset: 0 });
    assert.equal(list.success, true);
    assert.deepEqual(list.preload_chat, { session_id: 'SESSION-DEMO-1' });
    assert.deepEqual(list.unread_summary, { chats_count: 0, messages_count: 0 });

    assert.equal((await post('linkResolve', { address: 'SESSION-DEMO-2' })).data.target_code, 'SESSION-DEMO-2');
    assert.equal((await post('linkResolve', { address: '@nobody' })).data.status, 'not_found');
    assert.equal((await post('linkResolve', { address: 'self' })).data.target_type, 'self');
    const link = await post('linkFor', { session_id: 'SESSION-DEMO-1' });
    assert.deepEqual(link.data.route, { address: 'SESSION-DEMO-1' });

    await post('sessionPinnedReorder', { session_ids: ['SESSION-DEMO-2', 'SESSION-DEMO-1'] });
    const after = await post('list', { scope: 'all', page_size: 20, offset: 0 });
    const orders = Object.fromEntries(after.data.map((chat) => [chat.session_id, chat.list_prefs?.pin_order]));
    assert.equal(orders['SESSION-DEMO-1'], 20);
    assert.equal(orders['SESSION-DEMO-2'], 10);
  } finally {
    await backend.close();
  }
});
