// The dialog window and the file field in Chromium on a test page against the fake backend's file service: two
// files uploaded through the draft routes, then saved; a minimised window asked to open again; a question asked
// from inside a window. It also writes light and dark screenshots of the window, the dock and the file field to
// e2e/artifacts/.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { controlClient, startFakeBackend } from '../fake-backend/server.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { openBrowser } from '../lib/browser.mjs';
import { buildTestPage } from '../lib/build-page.mjs';
import { artifactPath, eventually } from '../lib/harness.mjs';
import { startStaticServer } from '../lib/static-server.mjs';

const SESSION = 'PAIRsession000000000001';
let page;

before(async () => {
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'dialogs.html');
  page = await buildTestPage(html, { logLevel: 'error' });
});
after(() => page?.remove());

async function withDialogsPage(
  { theme = 'light', state = {}, gid = '', viewport = { width: 1280, height: 820 }, prepare = null } = {},
  body,
) {
  const backend = await startFakeBackend();
  const control = controlClient(backend.origin);
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport });
  const errors = [];
  try {
    await control.setState(state);
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    if (prepare) await prepare(tab);
    const query = new URLSearchParams({ backend: backend.origin, session: SESSION, theme, gid });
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

const draftCalls = async (control) =>
  (await control.calls())
    .filter((call) => call.path.startsWith('/api/VaRavoz/draft/'))
    .map((call) => call.path.slice('/api/VaRavoz/draft/'.length));

async function uploadTwo(tab) {
  await tab.getByRole('button', { name: /Загрузка файлов/ }).click();
  const picker = tab.getByTestId('qz-upload-picker');
  await picker.setInputFiles([
    { name: 'Договор.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4 договор') },
    { name: 'Фото склада.png', mimeType: 'image/png', buffer: Buffer.alloc(2048, 7) },
  ]);
  await tab.getByRole('button', { name: 'Готово' }).click();
}

test('two files uploaded through the draft routes are counted, marked unsaved and saved by one commit', async () => {
  await withDialogsPage({}, async ({ tab, control }) => {
    await uploadTwo(tab);
    const field = tab.locator('.qz-varavoz');
    await field.getByText('2 файла').waitFor();
    await field.getByText('Изменения не сохранены').waitFor();
    await field.getByText(/^Черновик до: /).waitFor();
    assert.deepEqual(await field.locator('.qz-varavoz-card__name').allTextContents(), [
      'Договор.pdf',
      'Фото склада.png',
    ]);
    const calls = await draftCalls(control);
    assert.equal(calls.filter((path) => path === 'init').length, 1);
    assert.equal(calls.filter((path) => path === 'load').length, 2);
    const carriers = (await control.calls()).find((call) => call.path.endsWith('/draft/load')).carriers;
    assert.ok(
      carriers.some((carrier) => carrier.value === SESSION),
      'the upload carries the session',
    );

    await field.getByRole('button', { name: 'Перетащить: Договор.pdf' }).press('ArrowRight');
    await eventually(async () =>
      assert.deepEqual(await field.locator('.qz-varavoz-card__name').allTextContents(), [
        'Фото склада.png',
        'Договор.pdf',
      ]),
    );
    const sort = (await control.calls()).find((call) => call.path.endsWith('/draft/sort'));
    assert.equal(JSON.parse(sort.fields.data).length, 2);
    const focused = await tab.evaluate(() => document.activeElement?.getAttribute('aria-label'));
    assert.equal(focused, 'Перетащить: Договор.pdf', 'the handle keeps the focus');

    await tab.getByRole('button', { name: 'Сохранить вложения' }).click();
    await eventually(async () => assert.match(await tab.getByTestId('saved').textContent(), /^\d+$/));
    await field.getByText('Изменения не сохранены').waitFor({ state: 'detached' });
    assert.equal((await draftCalls(control)).filter((path) => path === 'commit').length, 1);
    await field.getByText('2 файла').waitFor();
  });
});

/** Drops files made in the page on the file field. */
async function dropFiles(tab, names) {
  const transfer = await tab.evaluateHandle((list) => {
    const data = new DataTransfer();
    for (const name of list) data.items.add(new File([`содержимое ${name}`], name, { type: 'text/plain' }));
    return data;
  }, names);
  await tab.dispatchEvent('.qz-varavoz', 'drop', { dataTransfer: transfer });
}

test('one dropped file is uploaded at once; several open the upload dialog with them, started', async () => {
  await withDialogsPage({}, async ({ tab, control }) => {
    await dropFiles(tab, ['Счёт.txt']);
    await tab.locator('.qz-varavoz').getByText('1 файл', { exact: true }).waitFor();
    assert.equal(await tab.locator('.qz-ui-upload').count(), 0);

    await control.hold('/api/VaRavoz/draft/load');
    await dropFiles(tab, ['a.txt', 'b.txt', 'c.txt']);
    const upload = tab.locator('.qz-ui-upload');
    await upload.getByText('c.txt').waitFor();
    await upload.getByRole('button', { name: 'Загружаем…' }).waitFor();
    await tab.locator('.qz-varavoz').getByText('Обработка…').waitFor();
    await control.release('/api/VaRavoz/draft/load');
    await tab.locator('.qz-varavoz').getByText('4 файла').waitFor();
    const loads = (await draftCalls(control)).filter((path) => path === 'load');
    assert.equal(loads.length, 4);
    await tab.locator('.qz-ui-upload').waitFor({ state: 'detached' });
  });
});

test('a dialog opened before the animation code arrived shows, animates in once it comes and closes', async () => {
  const asked = [];
  let release;
  const arrived = new Promise((resolve) => (release = resolve));
  let askedOnce;
  const firstAsk = new Promise((resolve) => (askedOnce = resolve));
  const prepare = (tab) =>
    tab.route(/motionFeatures-[^/]*\.js$/, async (route) => {
      asked.push(route.request().url());
      askedOnce();
      await arrived;
      await route.continue();
    });
  await withDialogsPage({ prepare }, async ({ tab }) => {
    // Closed windows are mounted on the page: they must not ask for it either.
    await Promise.race([tab.waitForLoadState('networkidle'), firstAsk]);
    assert.equal(asked.length, 0, 'the page starts without the animation code');
    await tab.getByRole('button', { name: /Загрузка файлов/ }).click();
    const panel = tab.locator('.qz-ui-shell__panel');
    await panel.waitFor();
    await eventually(async () => assert.equal(asked.length, 1, 'the first dialog asks for it'));
    release();
    await eventually(async () =>
      assert.equal(await panel.evaluate((element) => getComputedStyle(element).opacity), '1'),
    );
    await panel.getByRole('button', { name: 'Закрыть' }).click();
    await panel.waitFor({ state: 'detached' });
    // Opened again, with the code already in: it animates in as well.
    await tab.getByRole('button', { name: /Загрузка файлов/ }).click();
    await eventually(async () =>
      assert.equal(await panel.evaluate((element) => getComputedStyle(element).opacity), '1'),
    );
    assert.equal(asked.length, 1, 'the code is asked once');
    await panel.getByRole('button', { name: 'Закрыть' }).click();
    await panel.waitFor({ state: 'detached' });
  });
});

test('a minimised window asked to open again stays docked, shakes its dock button and says it is open', async () => {
  await withDialogsPage({}, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
    const dialog = tab.getByRole('dialog', { name: 'Отчёт по обращениям' });
    await dialog.getByText('Сводка обращений за неделю', { exact: false }).waitFor();
    await dialog.getByRole('button', { name: 'Minimize dialog' }).click();
    await dialog.waitFor({ state: 'detached' });
    const dockButton = tab
      .locator('#qz-dialog-dock-root')
      .getByRole('button', { name: 'Развернуть окно: Отчёт по обращениям' });
    await dockButton.waitFor();

    await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
    await tab.locator('#qz-dialog-dock-root [data-shaking="true"]').waitFor();
    await tab.locator('#qz-dialog-dock-root').getByText('Окно уже открыто').waitFor();
    assert.equal(await tab.getByRole('dialog').count(), 0);

    await dockButton.click();
    await dialog.getByText('Сводка обращений за неделю', { exact: false }).waitFor();
    assert.equal(await tab.locator('#qz-dialog-dock-root li').count(), 0);
  });
});

test('a question asked from inside a window shows above it and takes the clicks', async () => {
  await withDialogsPage({}, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
    const dialog = tab.getByRole('dialog', { name: 'Отчёт по обращениям' });
    await dialog.getByRole('button', { name: 'Отвязать' }).click();
    const question = tab.locator('.qz-lite-modal-layer');
    await question.getByText('Отвязать отчёт от канала?').waitFor();
    const [dialogZ, questionZ] = await tab.evaluate(() =>
      ['.qz-dialog', '.qz-lite-modal-layer'].map((selector) =>
        Number(getComputedStyle(document.querySelector(selector)).zIndex),
      ),
    );
    assert.ok(questionZ > dialogZ, `question z ${questionZ} above window z ${dialogZ}`);
    const onTop = await tab.evaluate(() => {
      const yes = [...document.querySelectorAll('.qz-lite-modal-layer button')].find((b) => b.textContent === 'Да');
      const box = yes.getBoundingClientRect();
      return document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === yes;
    });
    assert.ok(onTop, "the question's button is the topmost element");
    await question.getByRole('button', { name: 'Да' }).click();
    await eventually(async () => assert.equal(await tab.getByTestId('answer').textContent(), 'Отвязан'));
    await dialog.waitFor();
  });
});

test('an open window holds the page and its scrollers still; its sheet opens over it; closing frees the page', async () => {
  await withDialogsPage({}, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
    const dialog = tab.getByRole('dialog', { name: 'Отчёт по обращениям' });
    await dialog.getByRole('button', { name: 'Подробности' }).click();
    const sheet = dialog.getByRole('region', { name: 'Подробности' });
    await sheet.getByText('Три обращения ждут ответа', { exact: false }).waitFor();
    await sheet.getByRole('button', { name: 'Close sheet' }).click();
    await sheet.waitFor({ state: 'detached' });

    // Whether a wheel turn over the element is cancelled (the page scroll lock) or left to scroll.
    const wheelCancelled = (selector) =>
      tab.evaluate((target) => {
        const event = new WheelEvent('wheel', { deltaY: 120, bubbles: true, cancelable: true });
        document.querySelector(target).dispatchEvent(event);
        return event.defaultPrevented;
      }, selector);
    assert.equal(await wheelCancelled('.harness-main'), true, 'the page behind the window');
    assert.equal(await wheelCancelled('.harness-table td'), true, 'a window part that cannot scroll');
    await tab.evaluate(() => {
      document.querySelector('.qz-dialog__scroll').style.maxHeight = '80px';
    });
    assert.equal(await wheelCancelled('.harness-table td'), false, 'the window content that can scroll');
    await tab.keyboard.press('PageDown');
    await eventually(async () =>
      assert.ok((await tab.evaluate(() => document.querySelector('.qz-dialog__scroll').scrollTop)) > 0),
    );

    await dialog.getByRole('button', { name: 'Close dialog' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await wheelCancelled('.harness-main'), false, 'the page once the window closed');
  });
});

test('on a narrow screen the window is expanded, has no expand button and shows the left column above', async () => {
  await withDialogsPage({ viewport: { width: 600, height: 800 } }, async ({ tab }) => {
    await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
    const dialog = tab.getByRole('dialog', { name: 'Отчёт по обращениям' });
    await dialog.locator('.qz-dialog__left-stacked').getByText('Все каналы').waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Expand dialog' }).count(), 0);
    assert.equal(await dialog.getByRole('button', { name: 'Shrink dialog' }).count(), 0);
    assert.equal(await dialog.locator('.qz-dialog__left').count(), 0);
    // The layout width: the opening animation scales the panel until the motion code is in and has run.
    const width = await dialog.evaluate((panel) => panel.offsetWidth);
    assert.ok(width > 560, `the panel takes the screen's width (${width})`);
  });
});

test('screenshots of the window, the dock and the file field in both themes', async () => {
  const group = [
    {
      fileid: '1',
      id_file: '5001',
      file: '/files/1/Фасад.png',
      name: 'Фасад.png',
      ext: 'png',
      type: 'img',
      fsize: '412 КБ',
      preview: '/api/VaRavoz/thumb/1.svg',
      cm: '/api/VaRavoz/thumb/1.svg',
      sm: '',
      md: '',
      lg: '',
    },
    {
      fileid: '2',
      id_file: '5002',
      file: '/files/2/Склад.png',
      name: 'Склад.png',
      ext: 'png',
      type: 'img',
      fsize: '280 КБ',
      preview: '/api/VaRavoz/thumb/2.svg',
      cm: '/api/VaRavoz/thumb/2.svg',
      sm: '',
      md: '',
      lg: '',
    },
    {
      fileid: '3',
      id_file: '5003',
      file: '/files/3/Договор.pdf',
      name: 'Договор поставки №14.pdf',
      ext: 'pdf',
      type: 'doc',
      fsize: '96 КБ',
      preview: '',
      cm: '',
      sm: '',
      md: '',
      lg: '',
    },
  ];
  for (const theme of ['light', 'dark']) {
    await withDialogsPage({ theme, gid: '700', state: { fileGroups: { 700: group } } }, async ({ tab }) => {
      await tab.locator('.qz-varavoz-card').nth(2).waitFor();
      await tab.waitForFunction(() => [...document.images].every((image) => image.complete));
      await tab.locator('.qz-varavoz-card').first().hover();
      await tab.screenshot({ path: artifactPath(`varavoz-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab), []);

      await tab.getByRole('button', { name: 'Настройки файла: Фасад.png' }).click();
      const settings = tab.getByRole('dialog', { name: 'Настройки файла' });
      await settings.getByText('Соотношение (дробь): 3/4').first().waitFor();
      await tab.waitForFunction(() => [...document.images].every((image) => image.complete));
      await tab.screenshot({ path: artifactPath(`varavoz-settings-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab), []);
      await settings.getByRole('button', { name: 'Закрыть' }).click();
      await settings.waitFor({ state: 'detached' });
      await tab.locator('.qz-varavoz').getByText('Изменения не сохранены').waitFor({ state: 'detached' });

      await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
      const dialog = tab.getByRole('dialog', { name: 'Отчёт по обращениям' });
      await dialog.getByRole('button', { name: 'Обновить' }).click();
      await dialog.getByText('Отчёт обновлён').waitFor();
      await tab.waitForTimeout(400);
      await tab.screenshot({ path: artifactPath(`qz-dialog-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab), []);
      await dialog.getByRole('button', { name: 'Подробности' }).click();
      await dialog.getByText('Три обращения ждут ответа', { exact: false }).waitFor();
      await tab.waitForTimeout(400);
      await tab.screenshot({ path: artifactPath(`qz-dialog-sheet-${theme}.png`) });
      await dialog.getByRole('button', { name: 'Close sheet' }).click();

      await dialog.getByRole('button', { name: 'Minimize dialog' }).click();
      await tab.getByRole('button', { name: 'Открыть отчёт' }).click();
      await tab.locator('#qz-dialog-dock-root').getByText('Окно уже открыто').waitFor();
      await tab.waitForTimeout(600);
      await tab.screenshot({ path: artifactPath(`qz-dialog-dock-${theme}.png`) });
    });
  }
});
