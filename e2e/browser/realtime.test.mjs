// The realtime connection of the signed-in page against the fake backend: the socket's ticket, live frames in the
// open chat, a dropped socket that reconnects and replays what the chat missed from its cursor, a replay the
// ledger can no longer answer, which reloads the chat's head, and the list rows of other chats catching up.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { fakeProfile } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-realtime01';
const SESSION = 'PAIRsession000000000001';
const CHAT = 'SESSION-DEMO-1';
const WINDOW = '[data-qzchat-target="chat-window"]';

const world = {
  host: (origin) => ({
    profiles: [fakeProfile(origin, PROFILE_ID)],
    activeProfileId: PROFILE_ID,
    sessions: { [PROFILE_ID]: { sessionToken: SESSION } },
  }),
};

const newMessage = (id, text = `Сообщение ${id}`) => ({
  type: 'chat_new_message',
  session_id: CHAT,
  message: {
    id,
    chat_message_id: id,
    text,
    session_id: CHAT,
    from: { person_id: 21, name: 'Анна Клиентова', avatar: '' },
    timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}` },
  },
});

const bubble = (page, id) => page.locator(`[data-qzchat-message-shell="true"][data-message-id="${id}"]`);

/** Opens the chat from its row, as a user does, once the page holds a socket; answers the frame log's reader. */
async function openChatOnline(page, control) {
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
  await bubble(page, 45).waitFor();
  await eventually(async () => assert.ok((await control.push({ type: 'ping' })).sent > 0, 'the page holds a socket'));
  // The page's socket manager (its documented page global) shows which frames came over the socket.
  await page.evaluate(() => {
    window.socketFrames = [];
    window.webSocketManager.addListener((frame) => window.socketFrames.push(frame));
  });
  return () => page.evaluate(() => window.socketFrames.filter((frame) => frame.type !== 'ping'));
}

const chatMethods = async (control) => (await control.calls()).map((call) => call.chatMethod).filter(Boolean);

test('a dropped socket reconnects with a fresh ticket and replays what the open chat missed from its cursor', async () => {
  await withWorld(world, async ({ page, site, control, consoleMessages }) => {
    await page.goto(site.url);
    const socketFrames = await openChatOnline(page, control);
    const sockets = async () => (await control.calls()).filter((call) => call.method === 'WS');
    assert.equal((await sockets()).length, 1);
    assert.match((await sockets())[0].query, /^\?qz_ws_ticket=qzwt_[A-Za-z0-9_-]{43}$/);

    const live = await control.push(newMessage(46));
    await bubble(page, 46).waitFor();
    // Lost with the dying socket: written to the ledger only.
    await control.push(newMessage(47), undefined, { deliver: false });
    const lastMissed = await control.push(newMessage(48), undefined, { deliver: false });
    await control.drop();

    await eventually(async () => assert.equal((await sockets()).length, 2));
    await bubble(page, 47).waitFor();
    await bubble(page, 48).waitFor();
    for (const id of [46, 47, 48]) assert.equal(await bubble(page, id).count(), 1, `message ${id} is shown once`);

    const tickets = (await sockets()).map((call) => call.query);
    assert.notEqual(tickets[0], tickets[1], 'each socket has its own ticket');
    // While the socket is down the timeline may already have caught up through a replay; the reconnect replays
    // from the cursor the page holds then: after the live frame, or after the missed ones once they were taken.
    const calls = await control.calls();
    const reconnectAt = calls.indexOf(calls.filter((call) => call.method === 'WS')[1]);
    const replaysIn = (list) =>
      list.filter((call) => call.chatMethod === 'realtimeReplay').map((call) => call.fields.after_id);
    await eventually(async () => assert.ok(replaysIn((await control.calls()).slice(reconnectAt)).length > 0));
    const caughtUp = replaysIn(calls.slice(0, reconnectAt)).includes(live.realtime_event_id);
    const afterReconnect = replaysIn((await control.calls()).slice(reconnectAt));
    assert.equal(afterReconnect[0], caughtUp ? lastMissed.realtime_event_id : live.realtime_event_id);
    await eventually(async () => assert.equal((await socketFrames()).at(-1)?.type, 'ws_open'));
    // Only the live frame and the connection changes came over the socket (a listener added to an open socket
    // first hears that it is open); the missed ones came from the ledger.
    assert.deepEqual(
      (await socketFrames()).map((frame) => `${frame.type}${frame.message?.id ? `:${frame.message.id}` : ''}`),
      ['ws_open', 'chat_new_message:46', 'ws_close', 'ws_open'],
    );
    const leaks = consoleMessages.filter(({ text }) => text.includes(SESSION) || /qz_ws_ticket=qzwt_/.test(text));
    assert.deepEqual(leaks, []);
  });
});

test('a replay the ledger can no longer answer reloads the head of the open chat', async () => {
  await withWorld(world, async ({ page, site, control, backend }) => {
    await page.goto(site.url);
    await openChatOnline(page, control);
    await control.push(newMessage(46));
    await bubble(page, 46).waitFor();

    await control.setState({ holdRealtime: true, realtimeLedgerCapacity: 1 });
    await control.drop();
    // While the page is away the chat gets a message and the ledger forgets the events after the page's cursor.
    const sent = await fetch(`${backend.origin}/api/Chat/message/send`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-QZ-Session': SESSION },
      body: JSON.stringify({ session_id: CHAT, text: 'после обрыва' }),
    }).then((response) => response.json());
    await control.push({ type: 'chat_typing', session_id: CHAT }, undefined, { deliver: false });

    await bubble(page, sent.message.id).getByText('после обрыва').waitFor();
    const methods = await chatMethods(control);
    const replayAt = methods.lastIndexOf('realtimeReplay');
    assert.ok(replayAt > 0);
    assert.ok(methods.slice(replayAt + 1).includes('messages/list'), 'the head was loaded after the failed replay');
  });
});

test('after a reconnect the row of another chat shows the message it got while the socket was down', async () => {
  await withWorld(world, async ({ page, site, control, backend }) => {
    await page.goto(site.url);
    await openChatOnline(page, control);
    const other = page.locator('[data-qzchat-row-key="SESSION-SELF-7"]');
    await other.waitFor();
    const listsBefore = (await chatMethods(control)).filter((method) => method === 'list').length;

    // The socket goes down, and nothing the backend does meanwhile reaches the page over it.
    await control.setState({ holdRealtime: true });
    await control.drop();
    const text = 'пришло, пока не было связи';
    const sent = await fetch(`${backend.origin}/api/Chat/message/send`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-QZ-Session': SESSION },
      body: JSON.stringify({ session_id: 'SESSION-SELF-7', text }),
    }).then((response) => response.json());
    assert.equal(sent.success, true);

    await other.getByText(text).waitFor();
    const calls = await control.calls();
    const sockets = calls.filter((call) => call.method === 'WS');
    assert.equal(sockets.length, 2, 'the page reconnected');
    const lists = calls.filter((call) => call.chatMethod === 'list');
    assert.ok(lists.length > listsBefore);
    assert.ok(calls.indexOf(lists.at(-1)) > calls.indexOf(sockets[1]), 'the list was reloaded after the reconnect');
    assert.equal(lists.at(-1).fields.offset, 0);
    assert.ok(Number(lists.at(-1).fields.page_size) >= 20);
    // The open chat stays open and no other chat was opened by the reload.
    assert.equal(await page.locator(`${WINDOW}[data-chat-status="success"]`).count(), 1);
    assert.equal(await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"][aria-current="true"]').count(), 1);
  });
});
