// Inline bots and the emoji picker in the composer: a mention searches bots and queries the bot, the results
// frame lists the results, choosing one posts it; the emoji picker works from the page's own data.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { seriousViolations } from '../lib/a11y.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, FIELD, fieldsOf, openComposer, world } from '../lib/composer-page.mjs';

before(buildComposerHarness);

const RESULTS = '[data-qz-inline-results="true"]';
const BOTS = '[data-qz-inline-bots="true"]';

const focusedTarget = (page) => page.evaluate(() => document.activeElement?.getAttribute('data-qzchat-target'));

/** Screenshots in both themes; what `scope` names has no serious accessibility fault (contrast included) in either. */
async function shoot(page, name, scope = '[data-qzchat-target="chat-input"]') {
  await page.screenshot({ path: artifactPath(`${name}-light.png`) });
  assert.deepEqual(await seriousViolations(page, scope), [], `${name}, light`);
  await page.evaluate(() => window.__composerHarness.theme('dark'));
  await page.screenshot({ path: artifactPath(`${name}-dark.png`) });
  assert.deepEqual(await seriousViolations(page, scope), [], `${name}, dark`);
  await page.evaluate(() => window.__composerHarness.theme('light'));
}

test('"@shop_bot milk" searches bots, queries the bot, lists its results and posts the chosen one', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    await page.locator(FIELD).click();
    await page.keyboard.type('@shop');
    const bots = page.locator(BOTS);
    await bots.getByText('@shop_bot').waitFor();
    await shoot(page, 'inline-bots');

    await page.locator(FIELD).fill('@shop_bot milk');
    const results = page.locator(RESULTS);
    await results.getByText('Молоко 3,2%').waitFor();
    await shoot(page, 'inline-results');

    const calls = await control.calls();
    const searchAt = calls.findIndex((call) => call.chatMethod === 'inlineBotsSearch');
    const queries = calls.filter((call) => call.chatMethod === 'inlineQuery');
    const query = queries.at(-1);
    assert.ok(searchAt >= 0 && calls.indexOf(query) > searchAt, 'the bot search comes before the query');
    assert.equal(queries.length, 1, '"@shop" names no bot yet: one query');
    const { inline_query_id: queryId, ...queryFields } = fieldsOf(query);
    assert.match(queryId, /^webiq:[0-9a-f-]{36}$/);
    assert.deepEqual(queryFields, {
      session_id: 'SESSION-DEMO-1',
      query: 'milk',
      offset: '',
      bot_code: 'shop_bot',
      inline_bot_code: 'shop_bot',
      meta: { widget_surface: 'composer', trigger_mode: 'mention', bot_code: 'shop_bot' },
    });

    await results.getByRole('menuitem', { name: /Молоко безлактозное/ }).click();
    await eventually(async () => assert.equal(await page.locator(FIELD).inputValue(), ''));
    await results.waitFor({ state: 'detached' });
    const chosen = (await control.calls()).find((call) => call.chatMethod === 'inlineResultChosen');
    const fields = fieldsOf(chosen);
    assert.equal(fields.result_id, 'milk-2');
    assert.equal(fields.inline_query_id, queryId);
    assert.match(fields.inline_message_id, /^webim:/);
    assert.equal(fields.meta.chosen_inline_result_id, 'milk-2');
    assert.equal(fields.meta.inline_query, 'milk');
    assert.deepEqual(fields.meta.inline_result_meta, { sku: 'M2' });
    await eventually(async () => {
      const texts = await page.evaluate(() => window.__composerHarness.messages().map((m) => m.text));
      assert.ok(texts.includes('Молоко безлактозное'));
    });
  });
});

test('a bot picked from the list is queried; results page on; Escape ends the query and empties the field', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ inlinePageSize: 2 });
    await openComposer(page, site);
    await page.locator(FIELD).click();
    await page.keyboard.type('@shop');
    await page
      .locator(BOTS)
      .getByRole('menuitem', { name: /@shop_bot/ })
      .click();
    assert.equal(await page.locator(FIELD).inputValue(), '@shop_bot ');
    await eventually(async () => assert.equal(await focusedTarget(page), 'composer-field'));
    const results = page.locator(RESULTS);
    await results.getByText('Молоко безлактозное').waitFor();
    assert.equal(await results.getByText('Кефир 1%').count(), 0);
    await results.getByRole('button', { name: 'Показать ещё' }).click();
    await results.getByText('Кефир 1%').waitFor();
    const offsets = (await control.calls()).filter((c) => c.chatMethod === 'inlineQuery').map((c) => c.fields.offset);
    assert.deepEqual(offsets, ['', '2']);
    assert.equal(await results.getByRole('button', { name: 'Показать ещё' }).count(), 0);

    await page.locator(FIELD).press('Escape');
    await results.waitFor({ state: 'detached' });
    assert.equal(await page.locator(FIELD).inputValue(), '');
  });
});

test('the emoji picker inserts at the caret and asks nothing of the network', async () => {
  await withWorld(world(), async ({ page, site, backend }) => {
    await openComposer(page, site);
    await page.locator(FIELD).fill('Привет мир');
    await page.locator(FIELD).evaluate((field) => field.setSelectionRange(6, 6));
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.getByRole('button', { name: 'Вставить эмодзи' }).click();
    const emoji = page.locator('em-emoji-picker button[aria-label="😀"]');
    await emoji.waitFor();
    await page.waitForTimeout(300);
    await shoot(page, 'emoji-picker');
    await emoji.click();
    await eventually(async () => assert.equal(await page.locator(FIELD).inputValue(), 'Привет😀 мир'));
    assert.equal(await page.locator('em-emoji-picker').count(), 0);
    await eventually(async () => assert.equal(await focusedTarget(page), 'composer-field'));
    const own = [new URL(site.url).origin, backend.origin];
    const foreign = requests.filter((url) => !own.includes(new URL(url).origin));
    assert.deepEqual(foreign, []);
    const data = requests.filter((url) => /\.json(\?|$)/.test(url));
    assert.deepEqual(data, [], 'the data set comes with the picker code');
  });
});
