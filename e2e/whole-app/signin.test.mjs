// The real DE Zavu under WebKitWebDriver: sign in through the form against the fake backend, stay signed in
// across a restart, and sign out back to the form.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startFakeBackend } from '../fake-backend/server.mjs';
import { closeDriven, launchDriven, tempEnv } from '../app/harness.mjs';
import {
  CONFIRMED_SHELL,
  SIGN_IN_FORM as FORM,
  SHELL,
  enterServer,
  submitSignIn,
  waitForSelector,
} from '../app/page-steps.mjs';
import { waitFor } from '../app/webdriver.mjs';

test('sign in through the form, stay signed in after a restart, sign out back to the form', async () => {
  const backend = await startFakeBackend();
  const { env } = tempEnv();
  try {
    let app = await launchDriven(env);
    try {
      await enterServer(app.session, backend.origin);
      await submitSignIn(app.session);
      await waitForSelector(app.session, SHELL, 'the shell after signing in');
      // The page reloads once the session is saved: read the runtime of the page that stays.
      const token = await waitFor(
        () => app.session.execute('return (window.QZ_CHAT_RUNTIME || {}).authorizationToken || null'),
        { timeout: 20000, what: 'the signed-in runtime' },
      );
      assert.match(token, /^dzat_fake/);
    } finally {
      await closeDriven(app);
    }

    app = await launchDriven(env);
    try {
      // The saved session shows the shell at once; the check then confirms it.
      await waitForSelector(app.session, CONFIRMED_SHELL, 'the shell after a restart');
      // The rail's profile card holds the sign-out.
      await app.session.execute(
        `[...document.querySelectorAll('button')].find((button) => (button.getAttribute('aria-label') || '').startsWith('Профиль')).click();`,
      );
      await waitFor(
        () =>
          app.session.execute(
            `return [...document.querySelectorAll('button')].some((button) => button.innerText.trim() === 'Выйти из сервера');`,
          ),
        { timeout: 20000, what: 'the profile card' },
      );
      await app.session.execute(
        `[...document.querySelectorAll('button')].find((button) => button.innerText.trim() === 'Выйти из сервера').click();`,
      );
      await waitForSelector(app.session, FORM, 'the sign-in form after signing out');
    } finally {
      await closeDriven(app);
    }

    app = await launchDriven(env);
    try {
      await waitForSelector(app.session, FORM, 'the sign-in form after signing out and restarting');
    } finally {
      await closeDriven(app);
    }
  } finally {
    await backend.close();
  }
});
