// The real DE Zavu started again with a saved session: the chat list shows its stored rows at once, marked as
// updating, before the sign-in check answers; then the fresh rows take their places, no row moving.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { backendDate, lifelikeChats } from '../lib/chat-fixtures.mjs';

const ROW = '[data-qzchat-list-root="true"] [data-qzchat-row-key]';
const ME = '/api/User/me';
const UPDATING = 'Обновляем список…';
const FIRST = 'SESSION-LIFE-01';
const FRESH_TEXT = 'Заказ №4821 уже у курьера, спасибо!';

// Each row's key, top edge and preview, and the list's updating notice.
const LIST_STATE = `
  const rows = [...document.querySelectorAll('${ROW}')].map((row) => ({
    key: row.getAttribute('data-qzchat-row-key'),
    top: Math.round(row.getBoundingClientRect().top),
    preview: row.querySelector('.qz-chat-row__preview')?.textContent ?? '',
  }));
  const status = [...document.querySelectorAll('[data-qzchat-list-root="true"] [role="status"]')]
    .map((element) => element.textContent).join(' ');
  return { rows, status };`;

// The list's stored snapshot under the profile's namespace (the operator is staff: the dialogs' one), once written.
const STORED = `const done = arguments[arguments.length - 1];
  const namespace = (window.QZ_CHAT_RUNTIME || {}).storageNamespace;
  const open = indexedDB.open('dezavu.cache.' + namespace);
  open.onerror = () => done(0);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('kv')) { db.close(); done(0); return; }
    const get = db.transaction('kv').objectStore('kv').get('chatList.chats');
    get.onsuccess = () => { db.close(); done(get.result?.value?.items?.length ?? 0); };
    get.onerror = () => done(0);
  };`;

test('a returning user sees the stored list with its updating state at once, then the fresh rows in place', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const chats = lifelikeChats();
  await control.setState({ chats });
  const { env } = tempEnv();
  let app = null;
  try {
    app = await launchDriven(env);
    await signIn(app.session, backend.origin);
    await waitForSelector(app.session, ROW, 'the fresh list');
    await waitFor(async () => (await app.session.executeAsync(STORED)) > 0, {
      timeout: 30000,
      what: 'the stored list',
    });
    const before = await app.session.execute(LIST_STATE);
    await closeDriven(app);
    app = null;

    // Meanwhile the first chat got a new message; the next start's sign-in check waits until released.
    const first = chats.find((chat) => chat.session_id === FIRST);
    first.last_message = { ...first.last_message, id: 55, chat_message_id: 55, text: FRESH_TEXT, date: backendDate(0) };
    await control.setState({ chats });
    await control.hold(ME);
    app = await launchDriven(env);
    const stored = await waitFor(
      async () => {
        const state = await app.session.execute(LIST_STATE);
        return state.rows.length ? state : null;
      },
      { timeout: 60000, what: 'the stored rows' },
    );
    assert.deepEqual(stored.rows, before.rows, 'the stored rows, in their places');
    assert.match(stored.status, new RegExp(UPDATING));

    const { released } = await control.release(ME);
    assert.ok(released >= 1, 'the rows were there while the sign-in check waited');
    const fresh = await waitFor(
      async () => {
        const state = await app.session.execute(LIST_STATE);
        return state.rows[0]?.preview.includes(FRESH_TEXT) && !state.status.includes(UPDATING) ? state : null;
      },
      { timeout: 60000, what: 'the fresh rows' },
    );
    assert.deepEqual(
      fresh.rows.map(({ key, top }) => ({ key, top })),
      before.rows.map(({ key, top }) => ({ key, top })),
      'every row keeps its place',
    );
  } finally {
    if (app) await closeDriven(app);
    await backend.close();
  }
});
