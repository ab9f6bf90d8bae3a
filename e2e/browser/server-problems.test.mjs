// A wrong server address and a server that is down: what the profile screen and the app root say and offer,
// and the check that retries by itself. Adding a server runs the real native profile commands.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { test } from 'node:test';
import { startFakeBackend } from '../fake-backend/server.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { PROFILE_MANAGER_FLAG, PROFILE_SCREEN, signedInHost } from '../lib/profiles.mjs';

const APP = '[data-qzchat-target="desktop-app"]';
const SHELL = '[data-qzchat-target="desktop-shell"]';
const FORM = '[data-qzchat-target="auth-widget"] form';
const BROWSER_TEXTS = /Failed to fetch|Load failed|NetworkError|<html|<!doctype|Некорректный JSON/i;

/** Starts and stops a server on the fake backend's address, so that its port is closed. */
async function closedPort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return `http://127.0.0.2:${port}`;
}

/** An ordinary web site: an HTML page at every address. */
async function htmlSite() {
  const server = createServer((req, res) => {
    res.writeHead(req.url === '/' ? 200 : 404, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end('<!DOCTYPE html><html><head><title>Кафе</title></head><body><h1>Меню</h1></body></html>');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  return {
    origin: `http://127.0.0.2:${server.address().port}`,
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

async function addServer(page, address) {
  await page.getByRole('textbox', { name: 'Адрес сервера' }).fill(address);
  await page.getByRole('button', { name: 'Подключить' }).click();
}

async function pageText(page) {
  return page.evaluate(() => document.body.innerText);
}

test('a closed port added as a server: the profile is kept, and both screens say it does not answer', async () => {
  const address = await closedPort();
  await withWorld({}, async ({ page, host, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(PROFILE_SCREEN);
    await addServer(page, address);
    const card = page.locator('[data-server-problem="unreachable"]');
    await card.waitFor();
    assert.equal(host.callsOf('qz_profile_create_from_url')[0].payload.configContent, null);
    await card.getByText(`Сервер по адресу ${address} не отвечает.`, { exact: true }).waitFor();
    await card.getByText('Не удалось проверить авторизацию', { exact: true }).waitFor();
    await card.getByRole('button', { name: 'Повторить проверку' }).waitFor();
    await card.getByRole('button', { name: 'Изменить адрес' }).waitFor();
    await card.getByRole('button', { name: 'Удалить профиль' }).waitFor();
    assert.doesNotMatch(await pageText(page), BROWSER_TEXTS);

    // The profile screen remembers the problem on the profile's card.
    await page.evaluate((flag) => localStorage.setItem(flag, '1'), PROFILE_MANAGER_FLAG);
    await page.reload();
    await page.waitForSelector(PROFILE_SCREEN);
    const profileCard = page.locator('.qz-profile-card');
    await profileCard.getByText(`Сервер по адресу ${address} не отвечает.`, { exact: true }).waitFor();
    await profileCard.getByRole('button', { name: 'Изменить адрес' }).waitFor();
    assert.equal((await host.storedProfiles()).length, 1);
  });
});

test('an HTML site added as a server: "нет сервера DE Zavu", and a changed address replaces the profile', async () => {
  const site2 = await htmlSite();
  try {
    await withWorld({}, async ({ page, host, backend, site }) => {
      await page.goto(site.url);
      await page.waitForSelector(PROFILE_SCREEN);
      await addServer(page, site2.origin);
      const card = page.locator('[data-server-problem="notServer"]');
      await card.getByText(`По адресу ${site2.origin} нет сервера DE Zavu.`, { exact: true }).waitFor();
      assert.doesNotMatch(await pageText(page), BROWSER_TEXTS);
      const [wrong] = await host.storedProfiles();

      await card.getByRole('button', { name: 'Изменить адрес' }).click();
      await page.waitForSelector(PROFILE_SCREEN);
      const input = page.getByRole('textbox', { name: 'Адрес сервера' });
      assert.equal(await input.inputValue(), site2.origin);
      assert.equal(await input.evaluate((element) => element === document.activeElement), true);
      await page.getByText(/^Новый адрес заменит профиль «/).waitFor();
      await addServer(page, backend.origin);
      await page.waitForSelector(FORM);
      assert.deepEqual(
        host.callsOf('qz_profile_delete').map((call) => call.payload),
        [{ profileId: wrong.id }],
      );
      assert.deepEqual(
        (await host.storedProfiles()).map((profile) => profile.origin),
        [backend.origin],
      );
      await page.locator('.qz-titlebar__title', { hasText: 'Тестовый сервер' }).waitFor();
    });
  } finally {
    await site2.close();
  }
});

test('removing the profile from the failed check asks first, then leaves the screen and the title bar', async () => {
  const address = await closedPort();
  await withWorld({}, async ({ page, host, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(PROFILE_SCREEN);
    await addServer(page, address);
    const card = page.locator('[data-server-problem="unreachable"]');
    await card.waitFor();
    await card.getByRole('button', { name: 'Удалить профиль' }).click();
    const question = page.getByRole('alertdialog', { name: `Удалить профиль «${address}»?` });
    await question.getByText('Сохранённый вход на этот сервер тоже будет удалён.', { exact: false }).waitFor();
    await question.getByRole('button', { name: 'Отмена' }).click();
    await question.waitFor({ state: 'detached' });
    assert.equal(host.callsOf('qz_profile_delete').length, 0);

    await card.getByRole('button', { name: 'Удалить профиль' }).click();
    await question.getByRole('button', { name: 'Удалить', exact: true }).click();
    await page.waitForSelector(PROFILE_SCREEN);
    await page.getByRole('heading', { name: 'Профилей пока нет' }).waitFor();
    assert.deepEqual(await host.storedProfiles(), []);
    assert.equal(await page.locator('.qz-titlebar__title').innerText(), 'Корпоративный чат');
  });
});

test('started while the backend is down, the app opens the list by itself within 10 s of its return', async () => {
  await withWorld({ host: (origin) => signedInHost(origin, 'p-down0001') }, async ({ page, backend, site }) => {
    await backend.close();
    await page.goto(site.url);
    const card = page.locator('[data-server-problem="unreachable"]');
    await card.waitFor();
    await card.getByText('Проверка повторится автоматически', { exact: false }).waitFor();
    // Long enough for the retries to reach their longest delay.
    await page.waitForTimeout(9_000);
    const back = await startFakeBackend({ port: backend.port });
    try {
      const started = Date.now();
      await page.waitForSelector(SHELL, { timeout: 10_000 });
      assert.ok(Date.now() - started < 10_000);
      await page.locator('[data-qzchat-list-root="true"]').waitFor();
    } finally {
      await back.close();
    }
  });
});

test('the network coming back checks at once, before the next retry is due', async () => {
  await withWorld({ host: (origin) => signedInHost(origin, 'p-online01') }, async ({ page, backend, site }) => {
    // No network: nothing at the backend's address answers.
    let checks = 0;
    const offline = (url) => url.origin === backend.origin;
    const refuse = (route) => {
      if (new URL(route.request().url()).pathname === '/api/User/me') checks += 1;
      return route.abort('internetdisconnected');
    };
    await page.route(offline, refuse);
    await page.goto(site.url);
    await page.locator('[data-server-problem="unreachable"]').waitFor();
    // Checks at 0, 1, 3 and 7 s; the next one is due at 15 s.
    await eventually(() => assert.equal(checks, 4), { timeout: 12_000 });
    await page.unroute(offline, refuse);
    const started = Date.now();
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await page.waitForSelector(SHELL, { timeout: 3_000 });
    assert.ok(Date.now() - started < 3_000);
    assert.equal(checks, 4);
  });
});

test('the sign-in page shows no browser failure text when the backend stops answering', async () => {
  await withWorld(
    { host: (origin) => signedInHost(origin, 'p-stop0001', { sessionToken: 'UNKNOWN' }) },
    async ({ page, site, control, backend }) => {
      await page.goto(site.url);
      await page.waitForSelector(FORM);
      await control.override({ method: 'POST', path: '/api/user/auth', destroy: true });
      await page.getByLabel('Логин, email или телефон').fill('operator@example.org');
      await page.getByPlaceholder('••••••••').fill('secret-pass');
      await page.getByRole('button', { name: 'Войти', exact: true }).click();
      await page
        .getByRole('alert')
        .filter({
          hasText: `Сервер по адресу ${backend.origin} не отвечает. Проверьте подключение к сети и повторите попытку.`,
        })
        .waitFor();
      assert.doesNotMatch(await pageText(page), BROWSER_TEXTS);
      // The focus is back on the login field, not on the page.
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('name')), 'login');
      assert.ok(await page.locator(APP).count());
    },
  );
});
