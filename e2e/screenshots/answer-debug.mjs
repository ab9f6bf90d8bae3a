// Writes screenshots of the answer debug drawer (the explanation, the reference sources, the generation with a
// loaded artifact and the technical tab with a built report), light and dark, into e2e/artifacts/. Pictures to look
// at, not a test.
import { debugBubble, debugDrawer, debugState, openDebugChat } from '../lib/answer-debug-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { menuOf, recordClipboard } from '../lib/menu-fixtures.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const world = (origin) => signedInHost(origin, 'p-shotdebug', { title: 'Тестовый сервер' });

const settled = async (page) => {
  await page
    .waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'), null, {
      timeout: 2000,
    })
    .catch(() => undefined);
  await page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );
};

const written = [];
const shoot = async (page, name) => {
  await settled(page);
  const file = artifactPath(name);
  await page.screenshot({ path: file });
  written.push(file);
};

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } } },
    async ({ page, site, control, context }) => {
      await recordClipboard(context);
      await control.setState(debugState());
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await openDebugChat(page);
      await debugBubble(page).click({ button: 'right' });
      await menuOf(page).getByRole('menuitem', { name: 'Отладка ответа' }).waitFor();
      await shoot(page, `answer-debug-menu-${mode}.png`);
      await menuOf(page).getByRole('menuitem', { name: 'Отладка ответа' }).click();
      const drawer = debugDrawer(page);
      await drawer.getByText('Агент ответил по справочнику доставки').waitFor();
      await shoot(page, `answer-debug-trace-${mode}.png`);

      await drawer.getByRole('tab', { name: 'Справочники' }).click();
      await drawer.getByText('Сроки доставки по Москве').waitFor();
      await shoot(page, `answer-debug-sources-${mode}.png`);

      await drawer.getByRole('tab', { name: 'Генерация' }).click();
      await drawer.getByRole('button', { name: 'Показать raw' }).nth(1).click();
      await drawer.getByRole('button', { name: 'Обновить raw' }).waitFor();
      await shoot(page, `answer-debug-generation-${mode}.png`);

      await drawer.getByRole('tab', { name: 'Тех. данные' }).click();
      await drawer.getByRole('button', { name: 'Отчет' }).click();
      await drawer.getByRole('button', { name: 'Скачать JSON' }).waitFor();
      await shoot(page, `answer-debug-report-${mode}.png`);
    },
  );
}

console.log(written.join('\n'));
