// The real DE Zavu under WebKitWebDriver: a message of 1 MiB and a word of 100,000 characters pushed by the fake
// backend into the open chat. Each bubble shows its first part and «Показать полностью»; the page keeps answering
// scripts meanwhile, and while the whole 1 MiB text comes in after the button.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, waitForSelector } from '../app/page-steps.mjs';
import { sleep, waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

const SESSION = 'SESSION-LIFE-04';
const ROW = `[data-qzchat-row-key="${SESSION}"]`;
const COLUMN = `[data-qzchat-target="chat-column"][data-session-id="${SESSION}"]`;
const MiB = 1024 * 1024;

function longText() {
  const words = ['заказ', 'доставка', 'клиент', 'https://shop.example.com/orders/42', 'support@example.org', 'склад.'];
  const parts = [];
  for (let length = 0, index = 0; length < MiB; index += 1) {
    const word = index % 50 === 49 ? `${words[index % words.length]}\n` : words[index % words.length];
    parts.push(word);
    length += word.length + 1;
  }
  return parts.join(' ').slice(0, MiB);
}

const pushed = (id, text) => ({
  type: 'chat_new_message',
  session_id: SESSION,
  message: {
    id,
    chat_message_id: id,
    text,
    session_id: SESSION,
    from: { person_id: 34, name: 'Мария Соколова', avatar: '' },
    timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}` },
  },
});

// What a bubble shows: its parts, its characters and whether the button for the rest is there.
const bubble = (session, id) =>
  session.execute(
    `const text = document.querySelector('${COLUMN} [data-chat-message-id="' + arguments[0] + '"] .qz-msg-text');
     if (!text) return null;
     const more = text.parentElement.querySelector('.qz-msg-text-more');
     return { parts: text.querySelectorAll('.qz-msg-text__part').length, characters: text.textContent.length,
              more: more ? more.textContent : null };`,
    [id],
  );

/** The page's answer to a script, or a failure when it does not come within 10 s: the page is blocked. */
async function promptly(request, what) {
  let timer;
  const blocked = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`the page did not answer within 10 s ${what}`)), 10_000);
  });
  try {
    return await Promise.race([request, blocked]);
  } finally {
    clearTimeout(timer);
  }
}

/** A script that waits for two frames answers promptly. */
async function answersPromptly(session, what) {
  const roundTrip = session.executeAsync(
    'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));',
  );
  assert.equal(await promptly(roundTrip, what), true);
}

/** Reads until `done` holds; every read must answer promptly (a blocked page fails at once, never retried). */
async function pollPromptly(read, done, { timeout, what }) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await promptly(read(), `while waiting for ${what}`);
    if (done(value)) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(value)}`);
    await sleep(250);
  }
}

test('a 1 MiB message and a 100,000-character word leave the open chat answering', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  const { env } = tempEnv();
  let app = null;
  try {
    app = await launchDriven(env);
    const { session } = app;
    await signIn(session, backend.origin);
    await waitForSelector(session, ROW, 'the chat in the list');
    await session.execute(`document.querySelector('${ROW}').click();`);
    await waitForSelector(session, `${COLUMN} textarea[data-qzchat-target="composer-field"]`, 'the opened chat');
    // The timeline asks for its first page once it is there to take live messages (the fake keeps pushed
    // messages out of its pages, so a frame before that would have nothing to join).
    await waitFor(
      async () =>
        (await control.calls()).some(
          (call) => call.chatMethod === 'messages/list' && call.fields?.session_id === SESSION,
        ),
      { timeout: 30_000, what: "the timeline's first page request" },
    );
    await waitFor(async () => (await control.push({ type: 'ping' })).sent > 0, {
      timeout: 30_000,
      what: 'the realtime connection',
    });

    const long = longText();
    await control.push(pushed(9001, long));
    // A word of letters with a full stop in each half: the engine's parser may split a long text node in two.
    await control.push(pushed(9002, `${'a'.repeat(49_999)}.`.repeat(2)));
    const shown = await pollPromptly(
      async () => ({ first: await bubble(session, 9001), second: await bubble(session, 9002) }),
      (state) => state.first && state.second,
      { timeout: 60_000, what: 'both messages in the timeline' },
    );
    await answersPromptly(session, 'with both messages shown');
    for (const state of [shown.first, shown.second]) {
      assert.equal(state.parts, 1);
      assert.ok(state.characters <= 6000, `${state.characters} characters shown at first`);
      assert.equal(state.more, 'Показать полностью');
    }

    await session.execute(
      `document.querySelector('${COLUMN} [data-chat-message-id="9001"] .qz-msg-text-more').click();`,
    );
    await answersPromptly(session, 'while the whole text comes in');
    const whole = await pollPromptly(
      () => bubble(session, 9001),
      (state) => state && state.more === null && state.parts > 100 && state.characters > long.length - 2000,
      { timeout: 90_000, what: 'the whole 1 MiB text' },
    );
    assert.ok(whole.characters <= long.length);
    await answersPromptly(session, 'with the whole text shown');
  } finally {
    if (app) await closeDriven(app);
    await backend.close();
  }
});
