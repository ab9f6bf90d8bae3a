// The fake backend's read family: receipts and the read pointer, with the chat's unread record following; and
// the side-module list of the init answer.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';

test('read family: messages/read checks its ids, sessionMarkRead moves the pointer forward only; init modules', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const post = (method, body) =>
    fetch(`${backend.origin}/api/Chat/${method}`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-QZ-Session': 'PAIRsession000000000001' },
      body: JSON.stringify(body),
    }).then((response) => response.json());
  const CHAT = 'SESSION-R';
  try {
    const messages = [1, 2, 3, 4].map((id) => message(id, `m${id}`, { own: id === 2 }));
    await control.setState({ chats: [chatRecord(CHAT, 9)], messages: { [CHAT]: messages } });

    assert.equal((await post('messages/read', { session_id: CHAT, message_ids: [] })).success, false);
    assert.equal((await post('messages/read', { session_id: CHAT, message_ids: ['1'] })).success, false);
    assert.equal((await post('messages/read', { session_id: 'SESSION-NONE', message_ids: [1] })).success, false);
    assert.equal((await post('messages/read', { session_id: CHAT, message_ids: [1, 3] })).success, true);

    const first = await post('sessionMarkRead', {
      session_id: CHAT,
      unread_summary_mode: 'omit',
      up_to_chat_message_id: 3,
    });
    assert.equal(first.data.read_state.last_read_chat_message_id, 3);
    assert.deepEqual(first.data.unread, {
      count: 1,
      has_unread: true,
      first_chat_message_id: 4,
      last_chat_message_id: 4,
      last_read_chat_message_id: 3,
    });
    assert.equal('unread_summary' in first.data, false);

    const back = await post('sessionMarkRead', { session_id: CHAT, up_to_chat_message_id: 1 });
    assert.equal(back.data.read_state.last_read_chat_message_id, 3, 'the pointer never moves back');
    assert.deepEqual(back.data.unread_summary, { chats_count: 1, messages_count: 1 });
    assert.equal((await post('sessionMarkRead', { session_id: CHAT, up_to_chat_message_id: 0 })).success, false);

    const whole = await post('sessionMarkRead', { session_id: CHAT });
    assert.equal(whole.data.read_state.last_read_chat_message_id, 4);
    const list = await post('list', { scope: 'all', page_size: 20, offset: 0 });
    assert.equal(list.data.find((chat) => chat.session_id === CHAT).unread.has_unread, false);
    assert.deepEqual(list.unread_summary, { chats_count: 0, messages_count: 0 });

    const modules = [{ name: 'QzCrmHistory' }, { name: 'QzTask', title: 'Мои задачи' }, { name: 'Bogus' }];
    await control.setState({ modules });
    assert.deepEqual((await post('init', {})).data.modules, modules, 'the init answer carries the set module list');
  } finally {
    await backend.close();
  }
});
