// The realtime connection in Chromium against the fake backend: ticket, live frames, a dropped socket, reconnect
// and replay from the chat's cursor, and a failed replay that reloads the chat's head.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from '../lib/browser.mjs';
import { buildTestPage } from '../lib/build-page.mjs';
import { eventually } from '../lib/harness.mjs';
import { startStaticServer } from '../lib/static-server.mjs';

const SESSION = 'PAIRsession000000000001';
const CHAT = 'SESSION-DEMO-1';
let page;

before(async () => {
  page = await buildTestPage(join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'realtime.html'));
});
after(() => page?.remove());

async function withHarness(body) {
  const backend = await startFakeBackend();
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser();
  const consoleMessages = [];
  try {
    const tab = await browser.context.newPage();
    tab.on('console', (message) => consoleMessages.push(message.text()));
    const query = new URLSearchParams({ backend: backend.origin, session: SESSION });
    await tab.goto(`${new URL(page.path, site.url)}?${query}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    await body({ tab, control: controlClient(backend.origin), backend, consoleMessages });
  } finally {
    await browser.close();
    await site.close();
    await backend.close();
  }
}

const state = (tab, pick) => tab.evaluate(pick);
const newMessage = (id) => ({
  type: 'chat_new_message',
  session_id: CHAT,
  message: {
    id,
    chat_message_id: id,
    text: `Сообщение ${id}`,
    session_id: CHAT,
    from: { person_id: 21, name: 'Анна Клиентова', avatar: '' },
    timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}` },
  },
});

test('a dropped socket reconnects with a fresh ticket and replays what it missed from the chat cursor', async () => {
  await withHarness(async ({ tab, control, consoleMessages }) => {
    await tab.evaluate(() => window.harness.openChat('SESSION-DEMO-1'));
    await tab.evaluate(() => window.harness.startRealtime());
    await eventually(async () =>
      assert.equal(await state(tab, () => window.harness.store.getState().wsEvents.connected), true),
    );

    const sockets = (await control.calls()).filter((call) => call.method === 'WS');
    assert.equal(sockets.length, 1);
    assert.match(sockets[0].query, /^\?qz_ws_ticket=qzwt_[A-Za-z0-9_-]{43}$/);

    await control.push(newMessage(46));
    await eventually(async () =>
      assert.deepEqual((await state(tab, () => window.harness.viewIds('SESSION-DEMO-1'))).slice(-2), [45, 46]),
    );
    const cursor = await state(
      tab,
      () => window.harness.store.getState().wsEvents.realtimeCursorBySession['SESSION-DEMO-1'],
    );
    assert.equal(cursor, 1);

    await control.drop();
    await eventually(async () =>
      assert.equal(await state(tab, () => window.harness.store.getState().wsEvents.connected), false),
    );
    // Missed while the page was away: written to the ledger only.
    await control.push(newMessage(47), undefined, { deliver: false });
    await control.push(newMessage(48), undefined, { deliver: false });

    await eventually(async () =>
      assert.deepEqual((await state(tab, () => window.harness.viewIds('SESSION-DEMO-1'))).slice(-3), [46, 47, 48]),
    );
    const calls = await control.calls();
    const replays = calls.filter((call) => call.chatMethod === 'realtimeReplay');
    // The first open replays from the cursor of the first page (0), the reconnect from the cursor reached since.
    assert.deepEqual(
      replays.map((call) => [call.fields.session_id, call.fields.after_id]),
      [
        [CHAT, 0],
        [CHAT, cursor],
      ],
    );
    assert.equal(calls.filter((call) => call.method === 'WS').length, 2);
    assert.equal(
      await state(tab, () => window.harness.store.getState().wsEvents.realtimeCursorBySession['SESSION-DEMO-1']),
      3,
    );
    // Every frame reached the bus once, replayed ones marked.
    const busTypes = await state(tab, () =>
      window.harness.frames.map((frame) => `${frame.type}${frame.replayed ? ':replayed' : ''}`),
    );
    assert.deepEqual(busTypes, [
      'ws_open',
      'chat_new_message',
      'ws_close',
      'ws_open',
      'chat_new_message:replayed',
      'chat_new_message:replayed',
    ]);
    assert.equal(consoleMessages.filter((text) => text.includes(SESSION) || /qz_ws_ticket=qzwt_/.test(text)).length, 0);
  });
});

test('a replay the ledger can no longer answer reloads the head of the chat', async () => {
  await withHarness(async ({ tab, control, backend }) => {
    await tab.evaluate(() => window.harness.openChat('SESSION-DEMO-1'));
    await tab.evaluate(() => window.harness.startRealtime());
    await eventually(async () =>
      assert.equal(await state(tab, () => window.harness.store.getState().wsEvents.connected), true),
    );
    await control.push(newMessage(46));
    await eventually(async () =>
      assert.equal((await state(tab, () => window.harness.viewIds('SESSION-DEMO-1'))).at(-1), 46),
    );

    await control.setState({ holdRealtime: true, realtimeLedgerCapacity: 1 });
    await control.drop();
    // While the page is away the chat gets a message and the ledger forgets the events after the page's cursor.
    const sent = await fetch(`${backend.origin}/api/Chat/message/send`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-QZ-Session': SESSION },
      body: JSON.stringify({ session_id: CHAT, text: 'после обрыва' }),
    }).then((response) => response.json());
    await control.push({ type: 'chat_typing', session_id: CHAT }, undefined, { deliver: false });

    await eventually(async () =>
      assert.equal((await state(tab, () => window.harness.viewIds('SESSION-DEMO-1'))).at(-1), sent.message.id),
    );
    const methods = (await control.calls()).map((call) => call.chatMethod).filter(Boolean);
    const replayAt = methods.lastIndexOf('realtimeReplay');
    assert.ok(replayAt > 0);
    assert.equal(methods.slice(replayAt + 1).includes('messages/list'), true);
  });
});
