// The real DE Zavu under WebKitWebDriver against the fake backend, with a test notification server on the session
// bus and a window manager: with the window minimised, a new message in another chat shows one desktop notification
// through the shell (GNotification, which goes to org.freedesktop.Notifications without a portal); the same frame
// again and the user's own message show none; the notification's default action brings the window forward and
// opens that chat; a read-state frame for a chat withdraws its notification.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, startNotificationServer, tempEnv, windowManagerRunning } from '../app/harness.mjs';
import { signIn, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

const openedChat = (session) =>
  `[data-qzchat-target="chat-window"][data-chat-status="success"] [data-qzchat-target="chat-column"][data-session-id="${session}"]`;

const newMessage = (session, id, text, extra = {}) => ({
  type: 'chat_new_message',
  message: {
    id,
    chat_message_id: id,
    session_id: session,
    text,
    date: new Date().toISOString().replace('T', ' ').slice(0, 19),
    from: { person_id: 32, name: 'Борис', avatar: '' },
    timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
    ...extra,
  },
});

test('a message in another chat while the window is minimised: one notification, its click opens the chat', async () => {
  const { env } = tempEnv();
  const notifications = await startNotificationServer(env);
  let openbox;
  if (!(await windowManagerRunning())) {
    openbox = spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' });
    await waitFor(windowManagerRunning, { what: 'openbox' });
  }
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  try {
    const app = await launchDriven(env);
    const s = app.session;
    try {
      await signIn(s, backend.origin);
      await waitForSelector(s, '[data-qzchat-row-key="SESSION-LIFE-04"]', 'the chat list');
      await s.execute(`document.querySelector('[data-qzchat-row-key="SESSION-LIFE-04"]').click();`);
      await waitForSelector(s, openedChat('SESSION-LIFE-04'), 'the first chat open');

      assert.deepEqual(await s.invoke('plugin:window|minimize', {}), { ok: null });
      await waitFor(async () => (await s.invoke('plugin:window|is_minimized', {})).ok === true, {
        what: 'the window minimised',
      });
      await waitFor(() => s.execute('return !document.hasFocus();'), { what: 'the page without focus' });

      const first = newMessage('SESSION-LIFE-02', 9001, 'Счёт <b>готов</b>,\nпроверьте');
      await control.push(first);
      await control.push(first);
      await control.push(newMessage('SESSION-LIFE-05', 9002, 'Это я', { is_own: 1 }));
      await control.push(newMessage('SESSION-LIFE-06', 9003, 'Последнее'));
      const shown = await waitFor(() => (notifications.notified().length >= 2 ? notifications.notified() : null), {
        timeout: 30000,
        what: 'the notifications on the bus',
      });
      assert.deepEqual(
        shown.map(({ summary, body }) => ({ summary, body })),
        [
          { summary: 'Отдел продаж', body: 'Борис: Счёт ‹b›готов‹/b›, проверьте' },
          { summary: 'Поддержка — дежурные', body: 'Борис: Последнее' },
        ],
      );
      assert.ok(shown[0].actions.includes('default'), 'the notification can be clicked');

      notifications.invoke(shown[0].id);
      await waitForSelector(s, openedChat('SESSION-LIFE-02'), 'the notified chat open');
      await waitFor(async () => (await s.invoke('plugin:window|is_minimized', {})).ok === false, {
        what: 'the window brought back',
      });
      await waitFor(async () => (await s.invoke('plugin:window|is_focused', {})).ok === true, {
        what: 'the window focused',
      });

      // Reading the other chat (here: on another device) withdraws its notification from the desktop.
      await control.push({
        type: 'chat_read_state_update',
        message: { session_key: 'SESSION-LIFE-06', read_state: { last_read_chat_message_id: 9003 } },
      });
      await waitFor(() => notifications.calls().some((call) => call.event === 'close' && call.id === shown[1].id), {
        what: 'the read chat’s notification withdrawn',
      });
      assert.equal(notifications.notified().length, 2, 'nothing else was notified');
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
    notifications.stop();
    openbox?.kill('SIGTERM');
  }
});
