// The real DE Zavu under WebKitWebDriver against the fake backend: sign in, the chat list shows the fake's chats,
// and one of them opens in the chat window.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { signIn, waitForSelector } from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';

const LIST = '[data-qzchat-list-root="true"]';

test('sign in, the list shows the fake backend chats, one opens in the chat window', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  const { env } = tempEnv();
  try {
    const app = await launchDriven(env);
    try {
      await signIn(app.session, backend.origin);

      const wanted = ['Анна Клиентова', 'Мария Соколова', 'Избранное'];
      const names = await waitFor(
        async () => {
          const shown = await app.session.execute(
            `return [...document.querySelectorAll('${LIST} .qz-chat-row__name')].map((element) => element.textContent);`,
          );
          return wanted.every((name) => shown.includes(name)) ? shown : null;
        },
        { timeout: 60000, what: 'the fake backend chats in the list' },
      );
      assert.ok(names.length >= wanted.length);
      await app.session.execute(`document.querySelector('[data-qzchat-row-key="SESSION-LIFE-04"]').click();`);
      await waitForSelector(
        app.session,
        '[data-qzchat-target="chat-window"][data-chat-status="success"] [data-qzchat-target="chat-column"][data-session-id="SESSION-LIFE-04"]',
        'the opened chat',
      );
      const opened = (await control.calls()).filter((call) => call.chatMethod === 'data');
      assert.equal(opened.at(-1).fields.session_id, 'SESSION-LIFE-04');
      assert.equal(
        await app.session.execute(
          `return document.querySelector('[data-qzchat-row-key="SESSION-LIFE-04"]').getAttribute('aria-current');`,
        ),
        'true',
      );
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
