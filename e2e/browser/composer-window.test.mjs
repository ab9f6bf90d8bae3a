// The composer in the real chat window: opened from the chat list, a send that shows in the timeline once, a draft
// that marks its row while another chat is open and comes back, and pictures of the whole window.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { manyChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { FIELD, sends, world } from '../lib/composer-page.mjs';

const SLOT = '[data-qzchat-composer-slot="true"]';
const row = (page, key) => page.locator(`[data-qzchat-row-key="${key}"]`);

async function openFromList(page, site, key) {
  await page.goto(site.url);
  await row(page, key).click();
  await page.locator(`${SLOT} ${FIELD}`).waitFor();
}

test('a message typed in the window goes out on Enter and shows in the timeline once', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openFromList(page, site, 'SESSION-DEMO-1');
    const field = page.locator(`${SLOT} ${FIELD}`);
    await field.click();
    await page.keyboard.type('Проверка из окна');
    await page.keyboard.press('Enter');
    assert.equal(await field.inputValue(), '');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const bubbles = page.locator('[data-message-id]', { hasText: 'Проверка из окна' });
    await eventually(async () => {
      assert.equal(await bubbles.count(), 1);
      assert.ok(Number(await bubbles.first().getAttribute('data-message-id')) > 0, 'the stored message is shown');
    });
    await field.click();
    await page.keyboard.type('Следующий ответ готовится');
    await page.screenshot({ path: artifactPath('composer-window-light.png') });
    await page.locator('html').evaluate((element) => {
      element.setAttribute('data-theme', 'dark');
      element.setAttribute('data-theme-mode', 'dark');
      element.classList.add('dark');
    });
    await page.waitForTimeout(300); // colour transitions
    await page.screenshot({ path: artifactPath('composer-window-dark.png') });
  });
});

test('a draft marks its row while another chat is open and comes back with its chat', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ chats: manyChats(3) });
    const [first, second] = ['SESSION-BULK-00001', 'SESSION-BULK-00002'];
    await openFromList(page, site, first);
    await page.locator(`${SLOT} ${FIELD}`).click();
    await page.keyboard.type('Ответ на потом');
    await row(page, second).click();
    await eventually(async () => assert.equal(await page.locator(`${SLOT} ${FIELD}`).inputValue(), ''));
    await eventually(async () => assert.match(await row(page, first).innerText(), /Черновик:\s*Ответ на потом/));
    await row(page, first).click();
    await eventually(async () => assert.equal(await page.locator(`${SLOT} ${FIELD}`).inputValue(), 'Ответ на потом'));
    // After a reload the list shows the marker before any chat is opened.
    await page.goto(site.url);
    await eventually(async () => assert.match(await row(page, first).innerText(), /Черновик:\s*Ответ на потом/));
    assert.equal(await page.locator(SLOT).count(), 0);
  });
});
