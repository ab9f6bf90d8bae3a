// Writes screenshots of every builder field kind (rendered through the kind table), the form tabs, the colour
// editor open and the side sheet, light and dark, into e2e/artifacts/. Serves e2e/pages/builder-fields.html through Vite.
// Pictures to look at, not a test.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';
import { openBrowser } from '../lib/browser.mjs';
import { artifactPath } from '../lib/harness.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const server = await createServer({
  root,
  configFile: join(root, 'vite.config.ts'),
  logLevel: 'warn',
  server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
});
await server.listen();
const { port } = server.httpServer.address();
try {
  for (const theme of ['light', 'dark']) {
    const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1280, height: 900 } });
    try {
      const page = await browser.context.newPage();
      const open = async (scene) => {
        await page.goto(`http://127.0.0.1:${port}/e2e/pages/builder-fields.html?theme=${theme}&scene=${scene}`, {
          timeout: 120_000,
        });
        await page.waitForSelector('.page__grid', { timeout: 120_000 });
        await page.waitForTimeout(500);
      };
      await open('all');
      await page.screenshot({ path: artifactPath(`builder-fields-${theme}.png`), fullPage: true });
      await page.locator('.page__tabs').screenshot({ path: artifactPath(`builder-fields-tabs-${theme}.png`) });
      await page.getByRole('button', { name: 'Недавние цвета' }).hover();
      await page.waitForTimeout(200);
      await page
        .locator('[data-kind="color"]')
        .screenshot({ path: artifactPath(`builder-fields-recent-${theme}.png`) });
      await page.locator('[data-kind="color"]').getByRole('button', { name: 'Открыть палитру' }).click();
      await page.getByRole('group', { name: 'Выбор цвета' }).waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({ path: artifactPath(`builder-fields-color-${theme}.png`) });
      await page.keyboard.press('Escape');
      await page.getByRole('textbox', { name: 'Время звонка' }).focus();
      await page.getByRole('button', { name: 'Подсказка' }).first().hover();
      await page.waitForTimeout(400);
      await page.screenshot({
        path: artifactPath(`builder-fields-hint-${theme}.png`),
        clip: { x: 0, y: 0, width: 1280, height: 360 },
      });
      await open('sheet');
      await page.waitForTimeout(400);
      await page.screenshot({ path: artifactPath(`builder-fields-sheet-${theme}.png`) });
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
}
