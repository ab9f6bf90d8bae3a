// The chat list header's "Звонки" tab with telephony configured: its online dot follows the registration and
// choosing it opens the calls section in the list column.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { PANEL, seed, useSoftphoneWorld, world } from '../lib/softphone-world.mjs';

useSoftphoneWorld();

test('the "Звонки" tab shows the registration and opens the calls section', async () => {
  await withWorld(world, async ({ page, control, site, backend }) => {
    await seed(control, backend.origin, {});
    await page.goto(site.url);
    const tab = page.locator('[data-qzchat-list-tab="calls"]');
    await tab.waitFor();
    assert.equal((await tab.innerText()).trim(), 'Звонки');
    await eventually(async () =>
      assert.equal(await tab.getByRole('img').getAttribute('aria-label'), 'Телефония в сети'),
    );
    await tab.click();
    await page.waitForSelector(PANEL);
  });
});
