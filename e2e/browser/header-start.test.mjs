// The chat list header at page start and its planner places: a returning page asks for its featured entries before
// the user check answers and the header takes that request; the sign-in screen asks for none; the planner trigger
// sits once in the groups header and the staff menu opens the same planner in the chats view.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { fakeProfile, signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-hstart01';
const LIST = '[data-qzchat-list-root="true"]';
const ROW = '[data-qzchat-row-key]';
const ME = '/api/User/me';
const TRIGGER = '[data-qzchat-planner-trigger]';
const PLANNER = '[data-qzchat-target="publication-planner"]';
const ENTRIES = [{ id: 'shop', type: 'bot', title: 'Магазин', target: { bot_code: 'SHOP' } }];

const featuredCalls = async (control) =>
  (await control.calls()).filter((call) => ['widgetBootstrap', 'featuredItems'].includes(call.chatMethod));

test('a returning page sends its featured request once, before the user check answers; the header takes it', async () => {
  await withWorld(
    { host: (origin) => signedInHost(origin, PROFILE_ID), browser: { viewport: { width: 1200, height: 760 } } },
    async ({ page, site, control }) => {
      await control.setState({ featuredItems: ENTRIES });
      await control.hold(ME);
      await page.goto(site.url);
      await eventually(async () => assert.equal((await featuredCalls(control)).length, 1));
      const calls = await control.calls();
      const [started] = await featuredCalls(control);
      assert.equal(started.chatMethod, 'widgetBootstrap');
      assert.deepEqual(
        { scope: started.fields.widget_scope, placement: started.fields.placement },
        { scope: 'default', placement: 'above_chat_list' },
      );
      assert.ok(
        calls.some((call) => call.path === ME),
        'the user check is still waiting',
      );
      assert.equal(calls.filter((call) => call.chatMethod === 'list').length, 0, 'the list has not asked yet');

      await control.release(ME);
      await page.waitForSelector(`${LIST} ${ROW}`);
      await page
        .locator('[data-qzchat-featured-entries]')
        .getByRole('button', { name: /Магазин/ })
        .waitFor();
      assert.equal((await featuredCalls(control)).length, 1, 'the header loaded nothing of its own');
    },
  );
});

test('the sign-in screen sends no featured request; after sign-in the page asks for it', async () => {
  const world = {
    host: (origin) => ({ profiles: [fakeProfile(origin, PROFILE_ID)], activeProfileId: PROFILE_ID, sessions: {} }),
  };
  await withWorld(world, async ({ page, site, control }) => {
    await page.goto(site.url);
    await page.waitForSelector('[data-qzchat-target="auth-widget"] form');
    await eventually(async () => assert.ok((await control.calls()).some((call) => call.path === ME)));
    assert.deepEqual(await featuredCalls(control), []);

    await page.getByLabel('Логин, email или телефон').fill('operator@example.org');
    await page.getByPlaceholder('••••••••').fill('secret-pass');
    await page.getByRole('button', { name: 'Войти', exact: true }).click();
    await page.waitForSelector(`${LIST}`);
    await eventually(async () => assert.ok((await featuredCalls(control)).length >= 1));
  });
});

async function darkTheme(page) {
  await page.locator('html').evaluate((element) => {
    element.setAttribute('data-theme', 'dark');
    element.setAttribute('data-theme-mode', 'dark');
    element.classList.add('dark');
  });
  await page.waitForTimeout(300); // colour transitions
}

test('the planner trigger: once, in the groups search field; the staff menu opens the planner in the chats view', async () => {
  await withWorld(
    { host: (origin) => signedInHost(origin, PROFILE_ID), browser: { viewport: { width: 1200, height: 760 } } },
    async ({ page, site, control }) => {
      await page.goto(site.url);
      await page.waitForSelector(`${LIST} ${ROW}`);
      // The chats view of staff: the search lives in the top bar, so the planner is the staff menu's.
      assert.equal(await page.locator(TRIGGER).count(), 0);
      await page.locator('[data-qzchat-chat-list-more-trigger]').click();
      await page.getByRole('menuitem', { name: 'Планировщик публикаций' }).click();
      const dialog = page.getByRole('dialog', { name: 'Планировщик публикаций' });
      await dialog.locator(PLANNER).waitFor();
      await eventually(async () =>
        assert.ok((await control.calls()).some((call) => call.chatMethod === 'scheduledBatchesList')),
      );
      assert.equal(await page.locator(PLANNER).count(), 1);
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });

      await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
      const field = page.locator('[data-qzchat-chat-list-search-input][placeholder="Поиск по группам"]');
      await field.waitFor();
      const trigger = page.locator(TRIGGER);
      assert.equal(await trigger.count(), 1);
      const search = page.locator('.qz-list-head__search', { has: field });
      assert.equal(await search.locator(TRIGGER).count(), 1, 'the trigger is the groups field’s right action');
      const header = page.locator('[data-qzchat-list-header="staff"]');
      await header.screenshot({ path: artifactPath('header-planner-groups-light.png') });
      // From the field, Tab reaches the trigger, which shows its focus.
      await field.focus();
      await page.keyboard.press('Tab');
      assert.equal(await trigger.evaluate((node) => node === document.activeElement), true);
      await darkTheme(page);
      await header.screenshot({ path: artifactPath('header-planner-groups-dark.png') });

      await trigger.click();
      await dialog.locator(PLANNER).waitFor();
      assert.equal(await page.locator(PLANNER).count(), 1, 'one planner');
      await dialog.getByRole('button', { name: 'Закрыть' }).first().click();
      await dialog.waitFor({ state: 'detached' });
    },
  );
});
