// The real DE Zavu under WebKitWebDriver against the fake backend: sign in, open a chat, send a message from the
// composer, see it acknowledged in the timeline, and find it there again after a restart.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, type, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

const SESSION = 'SESSION-LIFE-04';
const ROW = `[data-qzchat-row-key="${SESSION}"]`;
const COLUMN = `[data-qzchat-target="chat-window"][data-chat-status="success"] [data-qzchat-target="chat-column"][data-session-id="${SESSION}"]`;
// The field once the chat's access is known: before that a send is refused.
const FIELD = `${COLUMN} [data-qzchat-target="chat-input"][data-write-blocked="false"] textarea[data-qzchat-target="composer-field"]`;
const TEXT = 'Заказ отправлен сегодня, трек-номер пришлю вечером';

// The message's shell in the timeline: its server id and whether it still waits in the outbox.
const bubbleState = (session) =>
  session.execute(
    `const shells = [...document.querySelectorAll('${COLUMN} [data-qzchat-message-shell="true"]')];
     const shell = shells.find((element) => element.innerText.includes(arguments[0]));
     if (!shell) return null;
     const bubble = shell.querySelector('[data-qzchat-message-bubble="true"]');
     return { chatMessageId: Number(shell.getAttribute('data-chat-message-id') || 0),
              outbox: bubble ? bubble.getAttribute('data-outbox-status') : null };`,
    [TEXT],
  );

async function openChat(session) {
  await waitForSelector(session, ROW, 'the chat in the list');
  await session.execute(`document.querySelector('${ROW}').click();`);
  await waitForSelector(session, FIELD, 'the opened chat with its composer');
}

test('a message sent from the composer is acknowledged in the timeline and still there after a restart', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  const { env } = tempEnv();
  try {
    let app = await launchDriven(env);
    try {
      await signIn(app.session, backend.origin);
      await openChat(app.session);
      await type(app.session, FIELD, TEXT);
      await app.session.execute(
        `document.querySelector(arguments[0]).dispatchEvent(
           new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));`,
        [FIELD],
      );
      const acknowledged = await waitFor(
        async () => {
          const state = await bubbleState(app.session);
          return state && state.chatMessageId > 0 && !state.outbox ? state : null;
        },
        { timeout: 30000, what: 'the sent message acknowledged in the timeline' },
      );
      const sent = (await control.calls()).filter((call) => call.chatMethod === 'message/send');
      assert.equal(sent.length, 1);
      assert.equal(sent[0].fields.session_id, SESSION);
      assert.equal(sent[0].fields.text, TEXT);
      assert.equal(
        await app.session.execute('return document.querySelector(arguments[0]).value;', [FIELD]),
        '',
        'the field is empty after the send',
      );

      await closeDriven(app);
      app = null;
      app = await launchDriven(env);
      await openChat(app.session);
      const again = await waitFor(() => bubbleState(app.session), {
        timeout: 30000,
        what: 'the message in the timeline after a restart',
      });
      assert.equal(again.chatMessageId, acknowledged.chatMessageId);
      assert.equal(again.outbox, null);
    } finally {
      if (app) await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
