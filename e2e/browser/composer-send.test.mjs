// The composer's send road in the signed-in page: Enter and Shift+Enter, a refused send that stays as a failed message.
import assert from 'node:assert/strict';
import { before, test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { buildComposerHarness, CHAT, copiesOf, FIELD, openComposer, sends, world } from '../lib/composer-page.mjs';

before(buildComposerHarness);

test('Enter sends from the surface, Shift+Enter inserts a line; the field is free at once', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    const field = page.locator(FIELD);
    await field.waitFor();
    await field.click();
    await page.keyboard.type('Добрый день');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('Заказ готов');
    assert.equal(await field.inputValue(), 'Добрый день\nЗаказ готов');
    assert.equal((await sends(control)).length, 0);
    await page.keyboard.press('Enter');
    assert.equal(await field.inputValue(), '');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.text, 'Добрый день\nЗаказ готов');
    assert.equal(sent.session_id, CHAT);
    assert.match(sent.client_message_id, /^dezavu:[0-9a-f-]{36}$/);
    assert.equal(sent.meta.client_message_id, sent.client_message_id);
    await eventually(async () => assert.deepEqual(await copiesOf(page, sent.client_message_id), ['stored']));
  });
});

test('a send the gateway refused stays as a failed message holding its text; the field stays free', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    await control.override({ method: 'POST', path: '/api/Chat/message/send', status: 502, body: 'bad gateway' });
    const field = page.locator(FIELD);
    await field.click();
    await page.keyboard.type('Важный ответ');
    await page.keyboard.press('Enter');
    const failed = async () =>
      Object.values(await page.evaluate(() => window.__composerHarness.outbox())).filter(
        (entry) => entry.status === 'failed',
      );
    await eventually(async () => assert.equal((await failed()).length, 1));
    const [entry] = await failed();
    assert.equal(entry.request.text, 'Важный ответ');
    assert.equal(entry.error, 'Ошибка сервера. Попробуйте позже.', 'our words, not the gateway body or the browser');
    assert.equal(await field.inputValue(), '');
  });
});
