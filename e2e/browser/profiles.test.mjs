// The server profile screen, pairing, the title bar and the theme against the fake shell and backend.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { PROFILE_MANAGER_FLAG as FLAG, PROFILE_SCREEN as SCREEN, profileRecord as profile } from '../lib/profiles.mjs';

const APP = '[data-qzchat-target="desktop-app"]';

async function requestScreen(page, site) {
  await page.goto(site.url);
  // Let the first boot finish (its bootstrap call included) before asking for the screen.
  await page.waitForSelector(`${SCREEN}, ${APP}`);
  await page.evaluate((flag) => localStorage.setItem(flag, '1'), FLAG);
  await page.reload();
  await page.waitForSelector(SCREEN);
}

const discoveryPaths = (calls) =>
  calls
    .filter((call) => call.method === 'GET')
    .map((call) => call.path + (call.path === '/qz/server' ? call.query : ''));

test('adding the fake server discovers its manifest and creates the profile from it', async () => {
  await withWorld({}, async ({ page, host, backend, control, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(SCREEN);
    await page.getByPlaceholder('https://chat.example.com').fill(backend.origin);
    await page.getByRole('button', { name: 'Подключить' }).click();
    await page.waitForSelector(APP);
    assert.deepEqual(discoveryPaths(await control.calls()).slice(0, 1), ['/qz/server?controller=Chat']);
    const [create] = host.callsOf('qz_profile_create_from_url');
    assert.equal(create.payload.url, backend.origin);
    assert.equal(create.payload.sourceUrl, `${backend.origin}/qz/server?controller=Chat`);
    assert.deepEqual(JSON.parse(create.payload.configContent), {
      target: 'desktop',
      profile: { title: 'Тестовый сервер', name: 'Тестовый сервер' },
      backend: { host: backend.origin, api_prefix: '/api/Chat' },
      ws: { path: '/ws', transport: 'browser', session_mode: 'query' },
      access: { mode: 'open' },
    });
    assert.equal(await page.evaluate((flag) => localStorage.getItem(flag), FLAG), null);
    // The opened application's title bar shows the new server's branding.
    await page.locator('.qz-titlebar__title', { hasText: 'Тестовый сервер' }).waitFor();
  });
});

test('discovery goes in order and skips HTML answers, 404s and oversized bodies', async () => {
  await withWorld({}, async ({ page, host, backend, control, site }) => {
    await control.override({
      path: '/qz/server',
      status: 200,
      contentType: 'text/html; charset=utf-8',
      body: '{"schema":"x"}',
    });
    await control.override({
      path: '/.well-known/dezavu-desktop.json',
      status: 200,
      contentType: 'text/plain',
      body: '  <!doctype html><html></html>',
    });
    await control.override({
      path: '/.well-known/dezavu-desktop.yaml',
      status: 200,
      contentType: 'application/yaml',
      body: 'a',
      repeat: 524_289,
    });
    await page.goto(site.url);
    await page.waitForSelector(SCREEN);
    await page.getByPlaceholder('https://chat.example.com').fill(backend.origin.replace('http://', 'HTTP://'));
    await page.getByRole('button', { name: 'Подключить' }).click();
    await page.waitForSelector(APP);
    assert.deepEqual(discoveryPaths(await control.calls()).slice(0, 4), [
      '/qz/server?controller=Chat',
      '/.well-known/dezavu-desktop.json',
      '/.well-known/dezavu-desktop.yaml',
      '/qz.cfg.yaml',
    ]);
    const [create] = host.callsOf('qz_profile_create_from_url');
    assert.equal(create.payload.sourceUrl, `${backend.origin}/qz.cfg.yaml`);
    assert.match(create.payload.configContent, /^backend:\n {2}host: /);
  });
});

test('a dezavu: link with a code signs in through pairing and replaces the credentials', async () => {
  await withWorld({}, async ({ page, host, backend, control, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(SCREEN);
    await page
      .getByPlaceholder('https://chat.example.com')
      .fill(`dezavu://connect?host=${encodeURIComponent(backend.origin)}&code=abcd-2345`);
    await page.getByRole('button', { name: 'Подключить' }).click();
    await page.waitForSelector(APP);
    const redeem = (await control.calls()).find((call) => call.path === '/api/Chat/appPairRedeem');
    assert.deepEqual(JSON.parse(redeem.body), { code: 'ABCD2345' });
    const created = host.callsOf('qz_profile_create_from_url')[0];
    const set = host.callsOf('qz_profile_set_session')[0];
    assert.ok(host.calls.indexOf(set) > host.calls.indexOf(created));
    assert.deepEqual(set.payload, {
      profileId: (await host.storedProfiles())[0].id,
      sessionToken: 'PAIRsession000000000001',
      authorizationToken: null,
      refreshToken: null,
      replaceCredentials: true,
      user: { name: 'Оператор Пар', avatar: '', role: null },
    });
    // The application opens signed in with the paired session, not only after a restart.
    assert.equal(await page.evaluate(() => window.QZ_CHAT_RUNTIME.sessionToken), 'PAIRsession000000000001');
  });
});

test('a pairing code over plain http to another machine waits for the user', async () => {
  await withWorld({}, async ({ page, host, backend, control, site }) => {
    const remote = backend.origin.replace('127.0.0.2', 'chat.fake.test');
    await page.goto(site.url);
    await page.waitForSelector(SCREEN);
    const input = page.getByPlaceholder('https://chat.example.com');
    await input.fill(`dezavu://connect?host=${encodeURIComponent(remote)}&code=ABCD2345`);
    await page.getByRole('button', { name: 'Подключить' }).click();
    await page.getByRole('alertdialog').waitFor();
    assert.match(await page.getByRole('alertdialog').innerText(), /chat\.fake\.test/);
    await page.getByRole('button', { name: 'Отмена' }).click();
    await page.getByRole('alertdialog').waitFor({ state: 'detached' });
    assert.deepEqual(await control.calls(), []);
    assert.equal(host.callsOf('qz_profile_create_from_url').length, 0);

    await page.getByRole('button', { name: 'Подключить' }).click();
    await page.getByRole('button', { name: 'Всё равно подключить' }).click();
    await page.waitForSelector(APP);
    assert.ok((await control.calls()).some((call) => call.path === '/api/Chat/appPairRedeem'));
    assert.equal(host.callsOf('qz_profile_set_session')[0].payload.replaceCredentials, true);
  });
});

test('a rejected profile creation shows the screen text, not the shell text', async () => {
  await withWorld({}, async ({ page, control, site }) => {
    await control.setState({ manifest: null, configYaml: null });
    await page.goto(site.url);
    await page.waitForSelector(SCREEN);
    await page.getByPlaceholder('https://chat.example.com').fill('http://localhost:1');
    await page.getByRole('button', { name: 'Подключить' }).click();
    await page.getByRole('alert').getByText('Не удалось создать профиль из ссылки', { exact: true }).waitFor();
  });
});

test('with the screen requested: continue is offered, no probe; choosing the active profile hands over at once', async () => {
  await withWorld(
    { host: (origin) => ({ profiles: [profile(origin, 'p-active01')], activeProfileId: 'p-active01' }) },
    async ({ page, host, site }) => {
      await requestScreen(page, site);
      const afterFlag = host.calls.slice(host.calls.findLastIndex((call) => call.name === 'qz_desktop_bootstrap') - 1);
      assert.notEqual(afterFlag[0].name, 'qz_server_local_api_endpoint');
      await page.getByRole('button', { name: 'Продолжить с текущим' }).waitFor();
      await page.locator('.qz-profile-card__main').click();
      await page.waitForSelector(APP);
      assert.equal(host.callsOf('qz_profile_set_active').length, 0);
    },
  );
});

test('deleting the last profile leaves the screen on the empty state and purges its storage', async () => {
  await withWorld(
    { host: (origin) => ({ profiles: [profile(origin, 'p-gone0001')], activeProfileId: 'p-gone0001' }) },
    async ({ page, host, site }) => {
      await requestScreen(page, site);
      await page.evaluate(() => {
        localStorage.setItem('dezavu.profile.profile.p-gone0001.layout.v1', 'x');
        localStorage.setItem('dezavu.profile.profile.p-gone00012.layout.v1', 'kept');
      });
      // Deleting drops the saved session, so it is asked first; "Отмена" keeps the profile.
      await page.getByRole('button', { name: /^Удалить профиль / }).click();
      const question = page.getByRole('alertdialog', { name: /^Удалить профиль «/ });
      await question.getByRole('button', { name: 'Отмена' }).click();
      await question.waitFor({ state: 'detached' });
      assert.equal(host.callsOf('qz_profile_delete').length, 0);
      await page.getByRole('button', { name: /^Удалить профиль / }).click();
      await question.getByRole('button', { name: 'Удалить', exact: true }).click();
      await page.getByRole('heading', { name: 'Профилей пока нет' }).waitFor();
      await page.getByText('Нет сохранённых конфигураций').waitFor();
      assert.deepEqual(
        host.callsOf('qz_profile_delete').map((call) => call.payload),
        [{ profileId: 'p-gone0001' }],
      );
      assert.deepEqual(
        await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('dezavu.profile.'))),
        ['dezavu.profile.profile.p-gone00012.layout.v1'],
      );
      assert.equal(await page.locator(APP).count(), 0);
      // The removed server's name leaves the title bar with it.
      await page.locator('.qz-titlebar__title', { hasText: 'Корпоративный чат' }).waitFor();
    },
  );
});

test('title bar buttons call the window operations and the maximise label follows resizes', async () => {
  await withWorld({}, async ({ page, host, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(SCREEN);
    const bar = page.locator('[data-qzchat-titlebar="true"]');
    await bar.getByRole('button', { name: 'Свернуть' }).click();
    await bar.getByRole('button', { name: 'Развернуть' }).click();
    await bar.getByRole('button', { name: 'Закрыть' }).click();
    await eventually(() =>
      assert.deepEqual(
        host.calls.filter((call) => /minimize|toggle_maximize|close/.test(call.name)).map((call) => call.name),
        ['plugin:window|minimize', 'plugin:window|toggle_maximize', 'plugin:window|close'],
      ),
    );
    assert.equal(host.maximized, true);
    await bar.getByRole('button', { name: 'Восстановить' }).waitFor();
    // A restore made outside the page arrives as the host's resize event.
    host.maximized = false;
    await page.evaluate(() => window.__fakeHostEmit('dezavu://resize', { width: 1440, height: 900 }));
    await bar.getByRole('button', { name: 'Развернуть' }).waitFor();
    await page.locator('.qz-titlebar__title').dblclick();
    await eventually(() => assert.ok(host.callsOf('plugin:window|internal_toggle_maximize').length === 1));
    assert.equal(await bar.locator('.qz-titlebar__title').innerText(), 'Корпоративный чат');
    assert.deepEqual(host.callsOf('plugin:window|set_title').at(-1).payload, {
      label: 'main',
      value: 'Корпоративный чат',
    });
  });
});

test('the dark theme survives a reload', async () => {
  await withWorld(
    {
      // Signed in (the backend knows this session): the appearance picker sits in the signed-in page.
      host: (origin) => ({
        profiles: [profile(origin, 'p-theme001')],
        activeProfileId: 'p-theme001',
        sessions: { 'p-theme001': { sessionToken: 'PAIRsession000000000001' } },
      }),
    },
    async ({ page, site }) => {
      await page.goto(site.url);
      await page.waitForSelector(APP);
      // The appearance picker sits in the rail's profile card.
      const openCard = () => page.getByRole('button', { name: /^Профиль: / }).click();
      await openCard();
      await page.getByRole('button', { name: 'Тёмная' }).click();
      // The provider follows the document's attributes through an observer, a render later.
      await eventually(async () =>
        assert.equal(await page.evaluate(() => document.documentElement.dataset.qzTheme), 'dark'),
      );
      await page.reload();
      await page.waitForSelector(APP);
      await openCard();
      const marks = await page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        qz: document.documentElement.dataset.qzTheme,
        stored: localStorage.getItem('theme'),
        choice: localStorage.getItem('qz.theme.mode.user-choice.v1'),
        pressed: document.querySelector('[aria-pressed="true"]')?.textContent,
        canvas: getComputedStyle(document.documentElement).getPropertyValue('--qz-color-bg-canvas').trim(),
      }));
      assert.deepEqual(marks, {
        theme: 'dark',
        qz: 'dark',
        stored: 'dark',
        choice: '1',
        pressed: 'Тёмная',
        canvas: '#0b1120',
      });
    },
  );
});

test('"Сменить сервер" in the application brings the profile screen back', async () => {
  await withWorld(
    {
      host: (origin) => ({
        profiles: [profile(origin, 'p-back0001')],
        activeProfileId: 'p-back0001',
        sessions: { 'p-back0001': { sessionToken: 'PAIRsession000000000001' } },
      }),
    },
    async ({ page, site }) => {
      await page.goto(site.url);
      await page.waitForSelector(APP);
      await page.getByRole('button', { name: /^Профиль: / }).click();
      await page.getByRole('dialog', { name: 'Профиль' }).getByRole('button', { name: 'Сменить сервер' }).click();
      await page.waitForSelector(SCREEN);
      await page.getByRole('button', { name: 'Продолжить с текущим' }).waitFor();
    },
  );
});
