// Page boot against the built page, a fake shell and the fake backend.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { PROFILE_SCREEN, fakeProfile } from '../lib/profiles.mjs';

const APP = '[data-qzchat-target="desktop-app"]';

test('with no profile the profile screen shows and the companion probe is made', async () => {
  await withWorld({}, async ({ page, host, site }) => {
    await page.goto(site.url);
    await page.waitForSelector(PROFILE_SCREEN);
    assert.deepEqual(
      host.calls.slice(0, 2).map((call) => call.name),
      ['qz_server_local_api_endpoint', 'qz_desktop_bootstrap'],
    );
    assert.equal(await page.title(), 'DE Zavu - Desktop');
    assert.equal(await page.locator(APP).count(), 0);
  });
});

test('a usable active profile opens the application with the resolved runtime', async () => {
  const SESSION = 'BOOTsession00000000000001';
  await withWorld(
    {
      host: (origin) => ({
        profiles: [fakeProfile(origin, 'p-fake0001')],
        activeProfileId: 'p-fake0001',
        sessions: { 'p-fake0001': { sessionToken: SESSION } },
      }),
    },
    async ({ page, host, backend, site, control }) => {
      // The backend knows the saved session, so the app root keeps it.
      await control.setState({ users: { [SESSION]: { id: 7, name: 'Оператор Пар', role: 'operator' } } });
      await page.goto(site.url);
      await page.waitForSelector(APP);
      const runtime = await page.evaluate(() => window.QZ_CHAT_RUNTIME);
      assert.equal(runtime.apiBaseUrl, backend.origin);
      assert.equal(runtime.chatApiBaseUrl, `${backend.origin}/api/Chat`);
      assert.equal(runtime.profileId, 'p-fake0001');
      assert.equal(runtime.storageNamespace, 'profile.p-fake0001');
      assert.equal(runtime.sessionToken, SESSION);
      assert.equal(runtime.wsUrl, `${backend.origin.replace('http', 'ws')}/ws?sessid=${SESSION}`);
      assert.equal(await page.evaluate(() => window.QZ_SESSION), SESSION);
      // The shell's saved token fills the empty in-page mirror and goes back to the shell as a merge.
      await eventually(() =>
        assert.deepEqual(
          host.callsOf('qz_profile_set_session').map((call) => call.payload),
          [{ profileId: 'p-fake0001', sessionToken: SESSION, user: null }],
        ),
      );
    },
  );
});

test('a failed bootstrap shows its error on the profile screen and warns once', async () => {
  await withWorld(
    { host: { bootstrapError: 'Не удалось прочитать /cfg/profiles/index.json: Permission denied' } },
    async ({ page, site, consoleMessages }) => {
      await page.goto(site.url);
      await page.waitForSelector(PROFILE_SCREEN);
      await page.getByText('Permission denied', { exact: false }).waitFor();
      const warnings = consoleMessages.filter((m) =>
        m.text.startsWith('DE Zavu desktop profile bootstrap is not available:'),
      );
      assert.equal(warnings.length, 1);
    },
  );
});

test('on a short window the bootstrap error is scrolled into sight', async () => {
  await withWorld(
    {
      host: { bootstrapError: 'Не удалось прочитать /cfg/profiles/index.json: Permission denied' },
      browser: { viewport: { width: 900, height: 600 } },
    },
    async ({ page, site }) => {
      await page.goto(site.url);
      const alert = page.getByRole('alert');
      await alert.waitFor();
      await eventually(async () =>
        assert.ok(
          await alert.evaluate((el) => el.getBoundingClientRect().bottom <= window.innerHeight),
          'the error box is below the fold',
        ),
      );
    },
  );
});

test('two failed module loads within a minute reload the page exactly once', async () => {
  await withWorld(
    {
      static: { failPattern: /\/chunks\/(store|DesktopApp)-/ },
      host: (origin) => ({ profiles: [fakeProfile(origin, 'p-fake0001')], activeProfileId: 'p-fake0001' }),
    },
    async ({ page, site }) => {
      await page.goto(site.url);
      const loads = () => site.state.requests.filter((path) => path.endsWith('/index-desktop.html')).length;
      await eventually(() => assert.equal(loads(), 2));
      await eventually(async () =>
        assert.equal(site.state.requests.filter((path) => path.includes('/chunks/store-')).length, 2),
      );
      await page.waitForTimeout(1500);
      assert.equal(loads(), 2);
      assert.ok(Number(await page.evaluate(() => sessionStorage.getItem('dezavu:chunk-reload-at'))) > 0);
    },
  );
});
