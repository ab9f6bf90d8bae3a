// The stored list at start: a saved session's list shows, marked as updating, while the sign-in check runs; a
// session the check finds invalid drops it for the sign-in, and a signed-out profile never shows it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-start0001';
const ROW = '[data-qzchat-list-root="true"] [data-qzchat-row-key]';
const FORM = '[data-qzchat-target="auth-widget"] form';
const ME = '/api/User/me';
const UPDATING = 'Обновляем список…';
// The fake's operator is staff: the list keeps the dialogs' snapshot.
const SNAPSHOT_KEY = 'chatList.chats';

/** The value stored under `key` in the profile's cache database, or null (never creates the store). */
const storedList = (page) =>
  page.evaluate(
    ([name, key]) =>
      new Promise((resolve) => {
        const open = indexedDB.open(name);
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains('kv')) {
            db.close();
            resolve(null);
            return;
          }
          const get = db.transaction('kv').objectStore('kv').get(key);
          get.onsuccess = () => {
            db.close();
            resolve(get.result?.value ?? null);
          };
          get.onerror = () => resolve(null);
        };
      }),
    [`dezavu.cache.profile.${PROFILE_ID}`, SNAPSHOT_KEY],
  );

/** Signs in with the saved session and waits until the list has stored its snapshot (after a quiet while). */
async function listStored(page, site) {
  await page.goto(site.url);
  await page.waitForSelector(ROW);
  await eventually(async () => assert.ok((await storedList(page))?.items?.length > 0), { timeout: 20000 });
}

const rowKeys = (page) => page.$$eval(ROW, (rows) => rows.map((row) => row.getAttribute('data-qzchat-row-key')));

test('an invalid saved session shows its stored list while checked, then drops it for the sign-in', async () => {
  await withWorld({ host: (origin) => signedInHost(origin, PROFILE_ID) }, async ({ page, site, control }) => {
    await listStored(page, site);
    const shown = await rowKeys(page);
    await control.hold(ME);
    await control.setState({ users: {} });
    await page.reload({ waitUntil: 'commit' });
    await page.waitForSelector(ROW);
    assert.deepEqual(await rowKeys(page), shown);
    await page.getByRole('status').filter({ hasText: UPDATING }).waitFor();
    await control.release(ME);
    await page.waitForSelector(FORM);
    assert.equal(await page.locator(ROW).count(), 0);
    await eventually(async () => assert.equal(await storedList(page), null));
  });
});

test('a signed-out profile never shows its stored list', async () => {
  await withWorld({ host: (origin) => signedInHost(origin, PROFILE_ID) }, async ({ page, site, control }) => {
    await listStored(page, site);
    await page.getByRole('button', { name: /^Профиль/ }).click();
    await page.getByRole('button', { name: 'Выйти из сервера' }).click();
    await page.waitForSelector(FORM);
    // The next start, held at its check: whatever it would show from storage is on screen by then.
    await control.hold(ME);
    await page.reload({ waitUntil: 'commit' });
    await eventually(async () => assert.ok((await control.calls()).some((call) => call.path === ME)));
    assert.equal(await page.locator(ROW).count(), 0);
    assert.equal(await storedList(page), null);
    await control.release(ME);
    await page.waitForSelector(FORM);
    assert.equal(await page.locator(ROW).count(), 0);
  });
});
