// A returning user's start: the chat list stored from the last run is painted by the first-paint script, before the
// page's script runs, marked as updating; the application's render takes its place with every row where it was.
// Another person of the same profile never sees it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-paint001';
const NAMESPACE_PREFIX = `dezavu.profile.profile.${PROFILE_ID}.`;
const PAINT = '#DeZavuStartPaint';
const REAL_ROW = '#DeZavuRoot [data-qzchat-row-key]';
const ENTRY = 'script[type="module"][src="./script.js"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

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

// Names and top edges of the rows, in the paint or in the application's list.
const rowsIn = (page, within) =>
  page.evaluate((selector) => {
    const names = [...document.querySelectorAll(`${selector} .qz-chat-row`)];
    return names.map((row) => ({
      name: row.querySelector('.qz-chat-row__name')?.textContent ?? '',
      top: Math.round(row.getBoundingClientRect().top),
    }));
  }, within);

async function signInAndStore(page, site, control) {
  await control.setState({ chats: lifelikeChats() });
  await page.goto(site.url);
  await page.waitForSelector(REAL_ROW);
  // The paint is stored once the list has stored its fresh snapshot.
  await eventually(
    async () =>
      assert.ok(await page.evaluate((key) => localStorage.getItem(key), `${NAMESPACE_PREFIX}chatList.startPaint`)),
    { timeout: 20000 },
  );
  return rowsIn(page, '#DeZavuRoot');
}

/** Style sheets that come well after the first frames, as on a busy machine: the paint waits for them. */
async function delayStyleSheets(page) {
  await page.route('**/*.css', async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await route.continue();
  });
}

for (const { theme, slowStyles } of [
  { theme: 'light', slowStyles: false },
  { theme: 'dark', slowStyles: true },
]) {
  const when = slowStyles ? ', with late style sheets' : '';
  test(`${theme} theme${when}: the stored list is painted before the script, then replaced in place`, async () => {
    await withWorld(world, async ({ page, site, control }) => {
      await page.addInitScript((mode) => localStorage.setItem('theme', mode), theme);
      const before = await signInAndStore(page, site, control);
      if (slowStyles) await delayStyleSheets(page);
      const release = await holdEntryScript(page);
      await page.reload({ waitUntil: 'commit' });
      await page.waitForSelector(`${PAINT} .qz-chat-row`, { state: 'visible' });
      await page.waitForSelector(ENTRY, { state: 'attached' });
      assert.equal(await page.locator(REAL_ROW).count(), 0, 'the page’s script has not rendered');
      assert.equal(await page.locator(`${PAINT} [role="status"]`).textContent(), 'Обновляем список…');
      const painted = await rowsIn(page, PAINT);
      assert.deepEqual(painted, before, 'the stored rows, in their places');
      await page.screenshot({ path: artifactPath(`start-paint-${theme}.png`) });
      release();
      await page.waitForSelector(REAL_ROW);
      assert.equal(await page.locator(PAINT).count(), 0, 'the application took its place');
      assert.deepEqual(await rowsIn(page, '#DeZavuRoot'), before);
    });
  });
}

test('another person signed in on the profile last: nothing stored is painted', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await signInAndStore(page, site, control);
    await page.evaluate((key) => localStorage.setItem(key, '999'), `${NAMESPACE_PREFIX}qz_me_person_id`);
    // Notes any paint layer the page ever gets, however briefly, until the application has rendered.
    await page.addInitScript((id) => {
      new MutationObserver(() => {
        if (document.getElementById(id)) window.__paintSeen = true;
      }).observe(document, { childList: true, subtree: true });
    }, PAINT.slice(1));
    await page.reload();
    await page.waitForSelector(REAL_ROW);
    assert.equal(await page.evaluate(() => window.__paintSeen === true), false);
  });
});
