// The rich-text field in Chromium: typing reports the document, HTML import replaces it through the sanitiser
// (an image's error handler never runs), the preview shows it; axe checks and screenshots in both themes.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { seriousViolations } from '../lib/a11y.mjs';
import { openBrowser } from '../lib/browser.mjs';
import { buildTestPage } from '../lib/build-page.mjs';
import { artifactPath, eventually } from '../lib/harness.mjs';
import { startStaticServer } from '../lib/static-server.mjs';

let page;

before(async () => {
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'richtext.html');
  page = await buildTestPage(html, { logLevel: 'error' });
});
after(() => page?.remove());

async function withFieldPage(theme, body) {
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1000, height: 760 } });
  const errors = [];
  try {
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    await tab.goto(`${new URL(page.path, site.url)}?theme=${theme}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    await tab.locator('.ce-paragraph').first().waitFor();
    await body(tab);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await site.close();
  }
}

const blocksOf = async (tab) => {
  const parsed = JSON.parse((await tab.locator('#value').textContent()) || 'null');
  return Array.isArray(parsed) ? parsed : parsed.blocks;
};

test('typing reports the document; imported HTML replaces it sanitised and runs nothing', async () => {
  await withFieldPage('light', async (tab) => {
    assert.equal(await tab.locator('#qz-editorjs-core').getAttribute('data-qz-loaded'), '1');
    const paragraph = tab.locator('.ce-paragraph').first();
    await paragraph.click();
    await tab.keyboard.press('End');
    await tab.keyboard.type(' Самовывоз бесплатно.');
    await eventually(async () => {
      const blocks = await blocksOf(tab);
      assert.equal(blocks[1].data.text, 'Доставка <b>в течение двух дней</b> после оплаты. Самовывоз бесплатно.');
    });

    await tab.getByRole('button', { name: 'Импорт HTML' }).click();
    const box = tab.getByRole('textbox', { name: 'Импорт из HTML' });
    await box.fill(
      '<h3>Оплата</h3><p>Картой <a href="javascript:alert(1)" onclick=window.__x=2>или счётом</a></p>' +
        '<img src=x onerror="window.__x=1"><img src="https://files.example/a.png" alt="Схема"><ul><li>Наличные</li><li>Перевод</li></ul>',
    );
    await tab.getByRole('button', { name: 'Применить' }).click();
    await box.waitFor({ state: 'detached' });
    await eventually(async () => {
      const blocks = await blocksOf(tab);
      assert.deepEqual(
        blocks.map((block) => block.type),
        ['header', 'paragraph', 'image', 'list'],
      );
      assert.match(blocks[1].data.text, /^Картой <a[^>]*>или счётом<\/a>$/);
      assert.doesNotMatch(blocks[1].data.text, /javascript|onclick/i);
      // The image without a usable address is dropped; the other keeps its address until a group replaces it.
      assert.deepEqual(blocks[2].data, { filegroup: '0', url: 'https://files.example/a.png', caption: 'Схема' });
    });
    assert.equal(await tab.evaluate(() => window.__x), undefined);
    await tab.locator('.ce-header', { hasText: 'Оплата' }).waitFor();

    // A file group block from the toolbox after the paragraph: the file component inside it, saved as group "0".
    await tab.locator('.ce-paragraph').first().click();
    await tab.keyboard.press('End');
    await tab.keyboard.press('Enter');
    await tab.locator('.ce-toolbar__plus').click();
    await tab.locator('.ce-popover--opened').getByText('Файлы и изображения').click();
    await eventually(async () =>
      assert.equal(await tab.locator('.qz-ej-files', { hasText: 'Файловая группа 0' }).count(), 2),
    );
    await eventually(async () => {
      const blocks = await blocksOf(tab);
      assert.deepEqual(
        blocks.filter((block) => block.type === 'image').map((block) => block.data),
        [{ filegroup: '0' }, { filegroup: '0', url: 'https://files.example/a.png', caption: 'Схема' }],
      );
    });

    await tab.getByRole('button', { name: 'Предпросмотр' }).click();
    const sheet = tab.getByRole('dialog', { name: 'Предпросмотр' });
    await sheet.getByRole('heading', { name: 'Оплата' }).waitFor();
    assert.equal(await sheet.locator('[onclick], [onerror]').count(), 0);
    assert.doesNotMatch((await sheet.locator('a').getAttribute('href')) ?? '', /javascript/i);
    assert.equal(await tab.evaluate(() => window.__x), undefined);
  });
});

test('the field and its preview pass axe in both themes; screenshots', async () => {
  for (const theme of ['light', 'dark']) {
    await withFieldPage(theme, async (tab) => {
      await tab.emulateMedia({ reducedMotion: 'reduce' });
      await tab.locator('.ce-paragraph').first().click();
      await tab.screenshot({ path: artifactPath(`richtext-field-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab, '.qz-ej-field'), []);
      await tab.locator('.ce-toolbar__plus').click();
      await tab.locator('.ce-popover--opened').getByText('Файлы и изображения').waitFor();
      await tab.screenshot({ path: artifactPath(`richtext-toolbox-${theme}.png`) });
      await tab.keyboard.press('Escape');
      await tab.getByRole('button', { name: 'Импорт HTML' }).click();
      await tab.getByRole('textbox', { name: 'Импорт из HTML' }).fill('<h2>Раздел</h2><p>Текст</p>');
      await tab.screenshot({ path: artifactPath(`richtext-import-${theme}.png`) });
      await tab.getByRole('button', { name: 'Применить' }).click();
      await tab.getByRole('textbox', { name: 'Импорт из HTML' }).waitFor({ state: 'detached' });
      await tab.getByRole('button', { name: 'Предпросмотр' }).click();
      await tab.getByRole('dialog', { name: 'Предпросмотр' }).getByRole('heading', { name: 'Раздел' }).waitFor();
      await tab.screenshot({ path: artifactPath(`richtext-preview-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab, '.qz-ej-sheet'), []);
    });
  }
});
