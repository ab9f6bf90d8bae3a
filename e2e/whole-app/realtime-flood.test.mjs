// The real DE Zavu under WebKitWebDriver against the fake backend: with a chat open, the backend floods the socket
// with 5,000 new-message frames for another chat, mixed with frames that name "__proto__", "constructor" and
// "prototype" where a chat goes and ask to delete the open chat's messages there. The page stays responsive
// (scripts and clicks are answered while the frames go in), the last frame's effect shows in the chat list,
// Object.prototype stays clean and the open chat keeps its messages.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, type, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';

const OPEN = 'SESSION-DEMO-1';
const OTHER = 'SESSION-DEMO-2';
const COLUMN = `[data-qzchat-target="chat-window"][data-chat-status="success"] [data-qzchat-target="chat-column"][data-session-id="${OPEN}"]`;
const FIELD = `${COLUMN} textarea[data-qzchat-target="composer-field"]`;
const BUBBLE = (id) => `${COLUMN} [data-qzchat-message-shell="true"][data-message-id="${id}"]`;
const LAST_TEXT = 'Последнее из пяти тысяч';

function floodFrames() {
  const frames = [];
  for (let index = 0; index < 5000; index += 1) {
    const id = 100_000 + index;
    frames.push({
      type: 'chat_new_message',
      session_id: OTHER,
      message: {
        id,
        chat_message_id: id,
        session_id: OTHER,
        text: `Поток ${id}`,
        date: '2026-01-06 10:00:00',
        from: { person_id: 21, name: 'Анна Клиентова', avatar: '' },
        timeline: { version: 1, sort_key: `t${String(id).padStart(9, '0')}` },
      },
    });
    // Every 100th frame names a reserved key where a chat goes, asking to delete one of the open chat's messages.
    if (index % 100 === 0) {
      const name = ['__proto__', 'constructor', 'prototype'][(index / 100) % 3];
      const target = 45 - ((index / 100) % 5);
      frames.push({ type: 'chat_delete_message', session_id: name, message: { id: target } });
      frames.push({ type: 'chat_delete_message', message: { session_id: name, message_id: target } });
      frames.push({ type: 'chat_new_message', session_id: name, message: { id: target, session_id: name, text: 'x' } });
      frames.push({ type: 'chat_message_draft', message: { chat_id: name, draft_id: 'd1', text: 'x' } });
    }
  }
  frames.push({
    type: 'chat_card_update',
    message: {
      action: 'update',
      data: { id: OTHER, session_id: OTHER, lastMessage: { id: 104_999, text: LAST_TEXT } },
    },
  });
  return frames;
}

const prototypeState = (session) =>
  session.execute(
    `return { keys: Object.getOwnPropertyNames(Object.prototype).filter((name) => /^\\d+$/.test(name)),
              firstOfEmpty: [][0] === undefined, constructorIsObject: ({}).constructor === Object };`,
  );

test('a flood of frames for another chat keeps the page answering and the open chat intact', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const { env } = tempEnv();
  try {
    const app = await launchDriven(env);
    try {
      await signIn(app.session, backend.origin);
      await waitForSelector(app.session, `[data-qzchat-row-key="${OPEN}"]`, 'the chat in the list');
      await app.session.execute(`document.querySelector('[data-qzchat-row-key="${OPEN}"]').click();`);
      await waitForSelector(app.session, BUBBLE(45), 'the open chat with its last message');
      await waitFor(async () => (await control.push({ type: 'ping' })).sent > 0, {
        timeout: 30000,
        what: 'the page holding a socket',
      });

      const flood = control.flood(floodFrames(), { record: false });
      // While the frames go in, a script is answered and a click into the composer lets the user type.
      assert.equal(await app.session.execute('return 1 + 1;'), 2);
      await app.session.execute(`document.querySelector(arguments[0]).click();`, [FIELD]);
      await type(app.session, FIELD, 'пока идёт поток');
      assert.equal(
        await app.session.execute('return document.querySelector(arguments[0]).value;', [FIELD]),
        'пока идёт поток',
      );
      const sent = await flood;
      assert.equal(sent.sent, sent.frames, 'every frame went to the page');

      await waitFor(
        () =>
          app.session.execute(
            `const row = document.querySelector('[data-qzchat-row-key="${OTHER}"]');
             return !!row && row.innerText.includes(arguments[0]);`,
            [LAST_TEXT],
          ),
        { timeout: 60000, what: 'the last frame in the other chat’s row' },
      );
      assert.deepEqual(await prototypeState(app.session), { keys: [], firstOfEmpty: true, constructorIsObject: true });
      for (const id of [41, 42, 43, 44, 45]) {
        assert.equal(
          await app.session.execute('return !!document.querySelector(arguments[0]);', [BUBBLE(id)]),
          true,
          `message ${id} of the open chat is still shown`,
        );
      }
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
