// The media viewer in Chromium on a test page with one message's photos: the slider with its controls and
// thumbnails, keyboard and focus, the image menu, and the attachment archive against the fake backend's export
// jobs. It also writes light and dark screenshots of the viewer (three photos, and with the image menu open) and one
// of the archive's notice over it to e2e/artifacts/.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { openBrowser } from '../lib/browser.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { buildTestPage } from '../lib/build-page.mjs';
import { artifactPath, eventually } from '../lib/harness.mjs';
import { startStaticServer } from '../lib/static-server.mjs';

const SESSION = 'PAIRsession000000000001';
let page;

before(async () => {
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'media-viewer.html');
  page = await buildTestPage(html, { logLevel: 'error' });
});
after(() => page?.remove());

async function withViewerPage({ slides = 3, theme = 'light', state = {} }, body) {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1200, height: 800 } });
  const errors = [];
  try {
    await control.setState(state);
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    const query = new URLSearchParams({ backend: backend.origin, session: SESSION, slides: String(slides), theme });
    await tab.goto(`${new URL(page.path, site.url)}?${query}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    await body({ tab, control });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await site.close();
    await backend.close();
  }
}

const viewer = (tab) => tab.locator('[data-qz-media-viewer]');
const focusedLabel = (tab) => tab.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? '');
const currentThumb = (tab) => tab.locator('.qz-media-viewer__thumb[aria-current="true"]').getAttribute('aria-label');
const currentName = (tab) => tab.locator('.qz-image-surface__name').textContent();
const notice = (tab, text) => tab.locator('[data-sonner-toast]').filter({ hasText: text });

async function imagesLoaded(tab) {
  await tab.waitForFunction(() =>
    Array.from(document.querySelectorAll('[data-qz-media-viewer] img')).every(
      (image) => image.getAttribute('loading') === 'lazy' || image.complete,
    ),
  );
}

test('three photos: thumbnails, next and previous, scrolling, Tab stays inside, Escape closes and focus returns', async () => {
  await withViewerPage({ slides: 3 }, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Открыть фото 2' }).click();
    await viewer(tab).waitFor();
    assert.equal(await focusedLabel(tab), 'Закрыть просмотр');
    // The strip is at the start photo at once, without a scroll animation.
    const jump = await tab.evaluate(() => {
      const strip = document.querySelector('.qz-media-viewer__strip');
      return { left: strip.scrollLeft, slide: strip.children[1].offsetLeft };
    });
    assert.equal(jump.left, jump.slide);
    assert.equal(await tab.locator('.qz-media-viewer__thumb').count(), 3);
    assert.equal(await currentThumb(tab), 'Изображение 2 из 3');
    assert.equal(await currentName(tab), 'Утро в горах.png');

    await tab.getByRole('button', { name: 'Следующее изображение' }).click();
    await eventually(async () => assert.equal(await currentThumb(tab), 'Изображение 3 из 3'));
    assert.equal(await tab.getByRole('button', { name: 'Следующее изображение' }).isDisabled(), true);
    assert.equal(await tab.getByRole('button', { name: 'Копировать кадр' }).count(), 1);
    await tab.getByRole('button', { name: 'Предыдущее изображение' }).click();
    await tab.getByRole('button', { name: 'Предыдущее изображение' }).click();
    await eventually(async () => assert.equal(await currentThumb(tab), 'Изображение 1 из 3'));
    assert.equal(await tab.getByRole('button', { name: 'Предыдущее изображение' }).isDisabled(), true);

    // A scroll of the strip (as a swipe leaves it) makes the slide nearest to its left edge current.
    await tab.evaluate(() => {
      const strip = document.querySelector('.qz-media-viewer__strip');
      strip.scrollTo({ left: strip.children[2].offsetLeft - 40, behavior: 'instant' });
    });
    await eventually(async () => assert.equal(await currentName(tab), 'Огни города.gif'));
    await tab.getByRole('button', { name: 'Изображение 2 из 3' }).click();
    await eventually(async () => assert.equal(await currentName(tab), 'Утро в горах.png'));

    for (let press = 0; press < 10; press += 1) {
      await tab.keyboard.press(press % 3 === 2 ? 'Shift+Tab' : 'Tab');
      assert.equal(await tab.evaluate(() => Boolean(document.activeElement?.closest('[data-qz-media-viewer]'))), true);
    }

    await tab.keyboard.press('Escape');
    await viewer(tab).waitFor({ state: 'detached' });
    assert.equal(await focusedLabel(tab), 'Открыть фото 2');

    // A click beside the photo closes it too; a click on the photo does not.
    await tab.getByRole('button', { name: 'Открыть фото 1' }).click();
    await viewer(tab).waitFor();
    await tab.locator('.qz-media-viewer__slide[data-qz-slide-index="0"] img').click();
    assert.equal(await viewer(tab).count(), 1);
    await tab.mouse.click(600, 30);
    await viewer(tab).waitFor({ state: 'detached' });
  });
});

test('one photo: no controls and no thumbnails', async () => {
  await withViewerPage({ slides: 1, theme: 'dark' }, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Открыть фото 1' }).click();
    await viewer(tab).waitFor();
    assert.equal(await tab.locator('.qz-media-viewer__thumbs').count(), 0);
    assert.equal(await tab.getByRole('button', { name: 'Следующее изображение' }).count(), 0);
    assert.equal(await tab.getByRole('button', { name: 'Предыдущее изображение' }).count(), 0);
    assert.equal(await currentName(tab), 'Закат над заливом.jpg');
    await tab.getByRole('button', { name: 'Закрыть просмотр' }).click();
    await viewer(tab).waitFor({ state: 'detached' });
    assert.equal(await focusedLabel(tab), 'Открыть фото 1');
  });
});

test('the image menu: at the pointer, Up and Down go round, Escape closes the menu and then the viewer; axe finds nothing serious', async () => {
  for (const theme of ['light', 'dark']) {
    await withViewerPage({ slides: 3, theme }, async ({ tab }) => {
      await tab.getByRole('button', { name: 'Открыть фото 1' }).click();
      await viewer(tab).waitFor();
      await imagesLoaded(tab);
      await tab.waitForTimeout(300);
      await tab.screenshot({ path: artifactPath(`media-viewer-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab), []);

      await tab.locator('.qz-media-viewer__slide[data-qz-slide-index="0"] img').click({ button: 'right' });
      const menu = tab.getByRole('menu', { name: 'Действия с изображением' });
      await menu.waitFor();
      const entries = await menu.getByRole('menuitem').allTextContents();
      assert.deepEqual(entries, [
        'Копировать изображение',
        'Скачать изображение',
        'Открыть оригинал',
        'Скачать все вложения ZIP (3)',
      ]);
      const focusedText = () => tab.evaluate(() => document.activeElement?.textContent ?? '');
      assert.equal(await focusedText(), 'Копировать изображение');
      await tab.keyboard.press('ArrowUp');
      assert.equal(await focusedText(), 'Скачать все вложения ZIP (3)');
      await tab.keyboard.press('ArrowDown');
      assert.equal(await focusedText(), 'Копировать изображение');
      await tab.waitForTimeout(200);
      await tab.screenshot({ path: artifactPath(`media-viewer-menu-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab), []);

      await tab.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
      assert.equal(await viewer(tab).count(), 1);

      // Near the window's bottom right the menu keeps its room there.
      const image = await tab.locator('.qz-media-viewer__slide[data-qz-slide-index="0"] img').boundingBox();
      const press = { x: Math.round(image.x + image.width - 4), y: Math.round(image.y + image.height - 4) };
      await tab.mouse.click(press.x, press.y, { button: 'right' });
      const box = await menu.boundingBox();
      assert.deepEqual([box.x, box.y], [Math.min(press.x, 1200 - 250), Math.min(press.y, 800 - 195)]);
      assert.ok(box.x < press.x, 'the menu moved left of the pointer');
      await tab.mouse.click(600, 40);
      await menu.waitFor({ state: 'detached' });
      // The press that closed the menu left the viewer open; Escape now closes it.
      assert.equal(await viewer(tab).count(), 1);
      await tab.keyboard.press('Escape');
      await viewer(tab).waitFor({ state: 'detached' });
    });
  }
});

test('"Скачать все вложения ZIP": the notice follows the export job and the browser gets the archive', async () => {
  const state = {
    exportPlan: { statuses: ['queued', 'queued', 'running', 'completed'], rows: 3, fileName: 'Вложения сообщения.zip' },
    answerDelayMs: { messagesExportJobCreate: 700 },
  };
  await withViewerPage({ slides: 3, state }, async ({ tab, control }) => {
    await tab.getByRole('button', { name: 'Открыть фото 1' }).click();
    await viewer(tab).waitFor();
    await tab.locator('.qz-media-viewer__slide[data-qz-slide-index="0"] img').click({ button: 'right' });
    const downloaded = tab.waitForEvent('download');
    await tab.getByRole('menuitem', { name: 'Скачать все вложения ZIP (3)' }).click();
    await notice(tab, 'Получаем вложения…').waitFor();
    await notice(tab, 'Архив в очереди…').waitFor();
    await notice(tab, 'Готовим архив · 3 влож.').waitFor();
    const download = await downloaded;
    assert.equal(download.suggestedFilename(), 'Вложения сообщения.zip');
    const bytes = await (await download.createReadStream()).toArray();
    assert.equal(Buffer.concat(bytes).subarray(0, 2).toString('latin1'), 'PK');
    await notice(tab, 'Архив передан браузеру').waitFor();
    const { jobs, cancels } = await control.exports();
    // The web session travels in the body as the API client adds it.
    assert.deepEqual(
      jobs.map(({ fields: { qz_session: _session, ...fields } }) => fields),
      [{ session_id: 'SESSION-DEMO-1', message_ids: [42], attachments_only: true, allow_missing: false }],
    );
    assert.deepEqual(cancels, []);
  });
});

test('the archive is cancelled from its notice while the viewer stays open', async () => {
  await withViewerPage({ slides: 3, state: { exportPlan: { hold: true } } }, async ({ tab, control }) => {
    await tab.getByRole('button', { name: 'Открыть фото 2' }).click();
    await viewer(tab).waitFor();
    await tab.locator('.qz-media-viewer__slide[data-qz-slide-index="1"] img').click({ button: 'right' });
    await tab.getByRole('menuitem', { name: 'Скачать все вложения ZIP (3)' }).click();
    const queued = notice(tab, 'Архив в очереди…');
    await queued.waitFor();
    await tab.waitForTimeout(400);
    await tab.screenshot({ path: artifactPath('media-viewer-archive-light.png') });
    await queued.getByRole('button', { name: 'Отменить' }).click();
    await notice(tab, 'Подготовка отменена').waitFor();
    const { cancels } = await control.exports();
    assert.deepEqual(cancels, [{ job_uuid: 'export-1', status: 'queued' }]);
    assert.equal(await viewer(tab).count(), 1);
    const downloads = (await control.calls()).filter((call) => call.chatMethod === 'messagesExportJobDownload');
    assert.deepEqual(downloads, []);
  });
});
