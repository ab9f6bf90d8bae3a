// A send while the realtime socket is down (a file of its own: the reconnection takes a while).
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, copiesOf, FIELD, openComposer, sends, world } from '../lib/composer-page.mjs';

before(buildComposerHarness);

test('with the socket down a send still goes out, and the stored message takes its place when it returns', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    const connected = () => page.evaluate(() => window.__composerHarness.store.getState().wsEvents.connected);
    await eventually(async () => assert.equal(await connected(), true));
    await control.override({ method: 'POST', path: '/api/Websocket/ticket', status: 503, body: '{}', times: 2 });
    await control.drop();
    await eventually(async () => assert.equal(await connected(), false));

    await page.locator(FIELD).click();
    await page.keyboard.type('Пока нет связи');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);

    await eventually(async () => assert.equal(await connected(), true), { timeout: 30_000 });
    // One copy: the stored message took the placeholder's place.
    await eventually(async () => assert.deepEqual(await copiesOf(page, sent.client_message_id), ['stored']));
  });
});
