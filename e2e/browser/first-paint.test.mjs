// The first paint before the page's script: the prerendered first-run screen in the stored theme, taken over by React
// without a mismatch (what was typed meanwhile kept), and never shown to a user who has servers.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withWorld } from '../lib/harness.mjs';
import { PROFILE_MANAGER_FLAG, PROFILE_SCREEN, fakeProfile } from '../lib/profiles.mjs';

const PRERENDERED = '[data-qzchat-target="desktop-profile-bootstrap"]';
const SIGN_IN_FORM = '[data-qzchat-target="auth-widget"] form';
const HAS_SERVERS = 'dezavu.desktop.hasServers.v1';

/** Holds the entry script until `release` is called: the page shows only what the HTML and the first script do. */
async function holdEntryScript(page) {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  await page.route('**/script.js', async (route) => {
    await released;
    await route.continue();
  });
  return release;
}

const screenLook = (page) =>
  page.evaluate((selector) => {
    const screen = document.querySelector(selector);
    const root = document.getElementById('DeZavuRoot');
    return {
      theme: document.documentElement.getAttribute('data-theme'),
      background: screen ? getComputedStyle(screen).backgroundColor : null,
      visible: root ? getComputedStyle(root).visibility === 'visible' : false,
      heading: screen?.querySelector('h1')?.textContent ?? null,
      interactive: document.documentElement.hasAttribute('data-dezavu-interactive'),
    };
  }, PRERENDERED);

// React reports a hydration mismatch it recovered from as an uncaught error, which is not a console message.
function collectPageErrors(page, messages) {
  page.on('pageerror', (error) => messages.push({ type: 'error', text: String(error?.message ?? error) }));
}

// The browser's own lines about failed requests (the signed-out check's 401) are not the page's errors.
const errorsOf = (messages) =>
  messages
    .filter((message) => message.type === 'error' && !message.text.startsWith('Failed to load resource'))
    .map((message) => message.text);

for (const [theme, background] of [
  ['light', 'rgb(248, 250, 252)'],
  ['dark', 'rgb(30, 41, 59)'],
]) {
  test(`first run, ${theme} theme: the prerendered screen is painted before the script and taken over as it is`, async () => {
    await withWorld({}, async ({ page, backend, site, consoleMessages }) => {
      collectPageErrors(page, consoleMessages);
      await page.addInitScript((mode) => localStorage.setItem('theme', mode), theme);
      const release = await holdEntryScript(page);
      await page.goto(site.url, { waitUntil: 'commit' });
      await page.waitForSelector(PRERENDERED);
      assert.deepEqual(await screenLook(page), {
        theme,
        background,
        visible: true,
        heading: 'Сервера',
        interactive: false,
      });
      // Typed before the script runs: React takes the field over with this text in it.
      const field = page.getByPlaceholder('https://chat.example.com');
      await field.fill(backend.origin);
      release();
      await page.waitForSelector(PROFILE_SCREEN);
      assert.deepEqual(errorsOf(consoleMessages), [], 'a hydration mismatch is reported as an error');
      assert.equal(await field.inputValue(), backend.origin);
      await page.getByRole('button', { name: 'Подключить' }).click();
      await page.waitForSelector(SIGN_IN_FORM);
      assert.deepEqual(errorsOf(consoleMessages), []);
      assert.equal(await page.evaluate((key) => localStorage.getItem(key), HAS_SERVERS), '1');
    });
  });
}

test('a user with servers never sees the prerendered first-run screen', async () => {
  await withWorld(
    { host: (origin) => ({ profiles: [fakeProfile(origin, 'p-fake0001')], activeProfileId: 'p-fake0001' }) },
    async ({ page, site, consoleMessages }) => {
      collectPageErrors(page, consoleMessages);
      // The profile screen is asked for, so that the screen the script renders is a profile screen too.
      await page.addInitScript(
        ([hint, flag]) => {
          localStorage.setItem(hint, '1');
          localStorage.setItem(flag, '1');
        },
        [HAS_SERVERS, PROFILE_MANAGER_FLAG],
      );
      const release = await holdEntryScript(page);
      await page.goto(site.url, { waitUntil: 'commit' });
      await page.waitForSelector(PRERENDERED, { state: 'attached' });
      assert.equal((await screenLook(page)).visible, false);
      release();
      await page.waitForSelector(PROFILE_SCREEN);
      const shown = await screenLook(page);
      assert.equal(shown.visible, true);
      await page.getByText('Fake', { exact: true }).first().waitFor();
      assert.deepEqual(errorsOf(consoleMessages), []);
    },
  );
});
