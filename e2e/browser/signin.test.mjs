// Sign-in, the app root and the shell against the fake shell bridge and the fake backend.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { fakeProfile } from '../lib/profiles.mjs';

const FORM = '[data-qzchat-target="auth-widget"] form';
const SHELL = '[data-qzchat-target="desktop-shell"]';
const PROFILE_ID = 'p-fake0001';
const KNOWN_SESSION = 'PAIRsession000000000001';

function world(sessions = {}) {
  return {
    host: (origin) => ({
      profiles: [fakeProfile(origin, PROFILE_ID)],
      activeProfileId: PROFILE_ID,
      sessions,
    }),
  };
}

async function signIn(page, login, password) {
  await page.getByLabel('Логин, email или телефон').fill(login);
  await page.getByPlaceholder('••••••••').fill(password);
  await page.getByRole('button', { name: 'Войти', exact: true }).click();
}

test('a refused /me shows the form and clears the session; sign-in stores it, reloads and opens the shell', async () => {
  await withWorld(
    world({ [PROFILE_ID]: { sessionToken: 'STALEsession0000000000001' } }),
    async ({ page, host, site }) => {
      await page.goto(site.url);
      await page.waitForSelector(FORM);
      await eventually(() => assert.equal(host.callsOf('qz_profile_clear_session').length, 1));
      assert.deepEqual(host.callsOf('qz_profile_clear_session')[0].payload, { profileId: PROFILE_ID });

      await page.evaluate(() => {
        window.__beforeReload = true;
      });
      await signIn(page, 'operator@example.org', 'secret-pass');
      await page.waitForSelector(SHELL);
      assert.equal(await page.evaluate(() => window.__beforeReload ?? null), null, 'the page was reloaded');
      const stored = host.callsOf('qz_profile_set_session').find((call) => call.payload.replaceCredentials === true);
      assert.ok(stored, 'a replacing set_session call was made');
      assert.match(stored.payload.authorizationToken, /^dzat_fake/);
      assert.equal(stored.payload.sessionToken, null);
      assert.deepEqual(stored.payload.user, { name: 'Оператор Пар', role: null, avatar: null });
      assert.equal((await host.storedSession(PROFILE_ID)).authorizationToken, stored.payload.authorizationToken);
    },
  );
});

test('a wrong password shows the backend error and keeps the form', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(FORM);
    await signIn(page, 'operator@example.org', 'wrong');
    await page.getByRole('alert').filter({ hasText: 'Неверный логин или пароль' }).waitFor();
    assert.equal(await page.getByLabel('Логин, email или телефон').inputValue(), 'operator@example.org');
    assert.equal(await page.locator(SHELL).count(), 0);
  });
});

test('a sign-in answer without a token shows the desktop no-token text', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ signInTokenForm: 'none' });
    await page.goto(site.url);
    await page.waitForSelector(FORM);
    await signIn(page, 'operator@example.org', 'secret-pass');
    await page
      .getByRole('alert')
      .filter({ hasText: 'Сервер подтвердил вход, но не выдал токен для desktop-приложения. Повторите вход.' })
      .waitFor();
  });
});

test('the init answer at 9 s moves the shell from failed to success', async () => {
  await withWorld(world({ [PROFILE_ID]: { sessionToken: KNOWN_SESSION } }), async ({ page, site, control }) => {
    await control.override({
      method: 'POST',
      path: '/api/Chat/init',
      delayMs: 9_000,
      contentType: 'application/json',
      body: JSON.stringify({ success: true, err: '', data: { role: 'operator', modules: [{ name: 'crm' }] } }),
      times: 1,
    });
    // The shell's states as they change: "failed" lasts about a second, which a loaded machine's polling can miss.
    await page.addInitScript(() => {
      window.__initStates = [];
      new MutationObserver(() => {
        const state = document.querySelector('[data-qzchat-target="desktop-shell"]')?.dataset.chatInitStatus;
        if (state && window.__initStates.at(-1) !== state) window.__initStates.push(state);
      }).observe(document, {
        subtree: true,
        childList: true,
        attributes: true,
        attributeFilter: ['data-chat-init-status'],
      });
    });
    await page.goto(site.url);
    await page.waitForSelector(`${SHELL}[data-chat-init-status="success"]`, { timeout: 30_000 });
    const states = await page.evaluate(() => window.__initStates);
    assert.deepEqual(states.slice(states.indexOf('failed')), ['failed', 'success'], states.join(' → '));
  });
});

test('auth info answering 404 falls back to the older route', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.override({ method: 'GET', path: '/api/User/auth/info', status: 404, body: '' });
    await page.goto(site.url);
    await page.waitForSelector(FORM);
    const paths = (await control.calls()).map((call) => call.path);
    assert.ok(paths.includes('/api/User/auth/info'));
    assert.ok(paths.includes('/api/User/authInfo'));
  });
});

test('a provider script from a foreign origin is not loaded; the page has a script policy', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    const icon = 'data:image/svg+xml,%3Csvg xmlns="http://www.w3.org/2000/svg" width="24" height="24"/%3E';
    await control.setState({
      authSettings: {
        signin: {},
        providers: {
          telegram: { enabled: true, icon, script: 'https://evil.example/telegram-widget.js' },
          vk: { enabled: true, icon, script: 'http://telegram.org/js/widget.js' },
        },
      },
    });
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(site.url);
    await page.getByRole('button', { name: 'Войти через Telegram' }).waitFor();
    await page.getByRole('button', { name: 'Войти через VK' }).waitFor();
    assert.equal(await page.locator('script[src*="evil.example"], script[src*="widget.js"]').count(), 0);
    assert.ok(!requested.some((url) => url.includes('evil.example') || url.includes('widget.js')));
    const policy = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
    assert.equal(
      policy,
      "script-src 'self' 'wasm-unsafe-eval' https://telegram.org/js/telegram-widget.js https://accounts.google.com/gsi/client; " +
        "object-src 'none'; base-uri 'self'",
    );
    assert.ok(!policy.includes('evil.example'));
  });
});

test('signing out clears the session and returns to the form', async () => {
  await withWorld(world({ [PROFILE_ID]: { sessionToken: KNOWN_SESSION } }), async ({ page, host, site, control }) => {
    await page.goto(site.url);
    await page.waitForSelector(SHELL);
    await page.getByRole('button', { name: /^Профиль/ }).click();
    await page.getByRole('button', { name: 'Выйти из сервера' }).click();
    await page.waitForSelector(FORM);
    assert.ok((await control.calls()).some((call) => call.path === '/api/User/logout'));
    assert.ok(host.callsOf('qz_profile_clear_session').length >= 1);
    assert.equal(await host.storedSession(PROFILE_ID), null);
  });
});

test('registration confirms the e-mail with a pasted code and signs the new account in', async () => {
  await withWorld(world(), async ({ page, site, control, host }) => {
    await page.goto(site.url);
    await page.waitForSelector(FORM);
    await page.getByRole('button', { name: 'Зарегистрируйтесь' }).click();
    await page.getByPlaceholder('Как к вам обращаться').fill('Анна');
    await page.locator('input[type="email"]').fill('anna@example.org');
    await page.getByRole('button', { name: 'Создать аккаунт' }).click();
    await page.getByRole('alert').filter({ hasText: 'Подтвердите обязательные соглашения' }).waitFor();
    await page.getByRole('button', { name: 'Код подтверждения' }).click();
    await page.getByLabel('Код из письма').waitFor();
    await page.getByLabel('Код из письма').focus();
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text', '12-34-56');
      document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    });
    await page.getByRole('button', { name: 'Изменить e-mail' }).waitFor();
    await page.locator('input[name="new-password"]').fill('abcdefg1');
    await page.getByLabel('Согласен с условиями').check();
    await page.getByRole('button', { name: 'Создать аккаунт' }).click();
    await page.waitForSelector(SHELL);
    const register = (await control.calls()).find((call) => call.path === '/api/User/register');
    assert.equal(register.fields.email, 'anna@example.org');
    assert.equal(register.fields.email_verification_session, 'email-anna@example.org');
    assert.equal(register.fields.__agree_terms, 'true');
    assert.equal(register.fields.identifier_type, undefined);
    assert.equal(register.carriers.length, 0, 'registration sends no session carrier');
    const codeCall = (await control.calls()).find((call) => call.path === '/api/QzAuth/emailVerificationCode');
    assert.equal(codeCall.fields.code, '123456');
    assert.ok(host.callsOf('qz_profile_set_session').some((call) => call.payload.replaceCredentials === true));
  });
});

test('recovery sets a new password and returns to the form with both fields filled', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await page.goto(site.url);
    await page.waitForSelector(FORM);
    await page.getByRole('button', { name: 'Забыли пароль?' }).click();
    await page.getByLabel('Ваш e-mail').fill('operator@example.org');
    await page.getByRole('button', { name: 'Отправить код' }).click();
    await page.getByLabel('Код из письма').pressSequentially('123456');
    await page.getByLabel('Новый пароль').fill('new-secret-1');
    await page.getByLabel('Повтор пароля').fill('New-secret-1');
    await page.getByRole('button', { name: 'Сохранить пароль' }).click();
    await page.getByText('Пароли не совпадают').waitFor();
    assert.ok(!(await control.calls()).some((call) => call.path === '/api/User/passwordRecovery/setNewPassword'));
    await page.getByLabel('Повтор пароля').fill('new-secret-1');
    await page.getByRole('button', { name: 'Сохранить пароль' }).click();
    await page.getByText('Вход', { exact: true }).waitFor();
    assert.equal(await page.getByLabel('Логин, email или телефон').inputValue(), 'operator@example.org');
    await page.getByRole('button', { name: 'Войти', exact: true }).click();
    await page.waitForSelector(SHELL);
  });
});

test('a blocked provider popup asks the user to allow popups and checks the auth info once more', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    const icon = 'data:image/svg+xml,%3Csvg xmlns="http://www.w3.org/2000/svg" width="24" height="24"/%3E';
    await control.setState({ authSettings: { signin: {}, providers: { vk: { enabled: true, icon } } } });
    await page.addInitScript(() => {
      window.open = () => null;
    });
    await page.goto(site.url);
    await page.getByRole('button', { name: 'Войти через VK' }).click();
    await page.getByRole('alert').filter({ hasText: 'Разрешите всплывающие окна в браузере' }).waitFor();
    const calls = await control.calls();
    const start = calls.find((call) => call.path === '/api/user/social/vk/start');
    assert.equal(start.fields.origin, new URL(site.url).origin);
    const infoCalls = calls.filter((call) => call.path === '/api/User/auth/info');
    assert.equal(infoCalls.length, 2, 'the settings load and one more check after the popup');
    assert.equal(await page.locator('#qz-oauth-overlay').count(), 0);
  });
});
