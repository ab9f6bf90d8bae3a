// The real DE Zavu under WebKitWebDriver against the fake backend: sign in, the chat list shows the fake's chats,
// and one of them opens in the chat window.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import { waitFor } from '../app/webdriver.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { PROFILE_SCREEN as SCREEN } from '../lib/profiles.mjs';

const FORM = '[data-qzchat-target="auth-widget"] form';
const LIST = '[data-qzchat-list-root="true"]';

async function waitForSelector(session, selector, what) {
  await waitFor(() => session.execute('return !!document.querySelector(arguments[0])', [selector]), {
    timeout: 60000,
    what,
  });
}

async function type(session, selector, value) {
  await session.execute(
    `const input = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[1]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    [selector, value],
  );
}

test('sign in, the list shows the fake backend chats, one opens in the chat window', async () => {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  await control.setState({ chats: lifelikeChats() });
  const { env } = tempEnv();
  try {
    const app = await launchDriven(env);
    try {
      await waitForSelector(app.session, SCREEN, 'the profile screen');
      await type(app.session, `${SCREEN} input[type="text"]`, backend.origin);
      await app.session.execute(`document.querySelector('${SCREEN} button[type="submit"]').click();`);
      await waitForSelector(app.session, FORM, 'the sign-in form');
      await type(app.session, `${FORM} input[name="login"]`, 'operator@example.org');
      await type(app.session, `${FORM} input[name="password"]`, 'secret-pass');
      await app.session.execute(
        `window.__beforeSignIn = true; document.querySelector('${FORM} button[type="submit"]').click();`,
      );
      await waitFor(() => app.session.execute('return window.__beforeSignIn !== true && !!document.body'), {
        timeout: 60000,
        what: 'the page after the post-sign-in reload',
      });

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
