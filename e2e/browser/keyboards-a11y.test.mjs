// The bot keyboards, the reply keyboard and the inline keyboard editor checked for serious accessibility findings,
// light and dark.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seriousViolations } from '../lib/a11y.mjs';
import { withWorld } from '../lib/harness.mjs';
import { openChat, WINDOW, world } from '../lib/keyboard-world.mjs';

for (const theme of ['light', 'dark']) {
  test(`keyboards, the reply keyboard and the editor have no serious accessibility findings (${theme})`, async () => {
    const themed = { ...world, browser: { ...world.browser, colorScheme: theme } };
    await withWorld(themed, async ({ page, control, site }) => {
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await openChat(page, control, site);
      await page.locator('[data-qzchat-target="reply-keyboard"]').waitFor();
      assert.deepEqual(await seriousViolations(page, WINDOW), []);
      await page.getByRole('button', { name: 'Вложения' }).click();
      await page.getByRole('menuitem', { name: 'Кнопка' }).click();
      await page.getByRole('button', { name: '+ Добавить кнопку' }).click();
      await page.getByLabel('Текст').fill('Каталог');
      await page.getByLabel('Ссылка').fill('shop.example.ru');
      await page.getByLabel('Зелёная').check();
      await page.getByRole('button', { name: 'Готово' }).click();
      await page.getByRole('button', { name: '+ Кнопка' }).click();
      assert.deepEqual(await seriousViolations(page, WINDOW), []);
    });
  });
}
