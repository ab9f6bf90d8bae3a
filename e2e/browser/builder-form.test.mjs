// A builder form in Chromium: saving with an empty required field shows the missing-fields bar, opens the field's
// tab and focuses it; filling it saves the payload. axe checks and screenshots of the form in both themes.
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
  const html = join(fileURLToPath(new URL('.', import.meta.url)), '..', 'pages', 'builder-form.html');
  page = await buildTestPage(html, { logLevel: 'error' });
});
after(() => page?.remove());

async function withFormPage(theme, body) {
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1100, height: 760 } });
  const errors = [];
  try {
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    await tab.goto(`${new URL(page.path, site.url)}?theme=${theme}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    await tab.getByRole('heading', { name: 'Карточка сделки' }).waitFor();
    await body(tab);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await site.close();
  }
}

const lastResult = async (tab) => JSON.parse((await tab.locator('#result').textContent()) || 'null');

test('an empty required field is counted, its tab opened and the field focused; filled, the form saves', async () => {
  await withFormPage('light', async (tab) => {
    // The second row of the repeater lacks its article too: fill it first, so the phone is the one missing field.
    await tab.getByRole('tab', { name: 'Позиции' }).click();
    await tab.getByLabel('Артикул').nth(1).fill('B-2');
    await tab.getByRole('tab', { name: 'Основное' }).click();

    await tab.getByRole('button', { name: 'Сохранить' }).click();
    const bar = tab.getByRole('alert');
    await bar.waitFor();
    assert.equal((await bar.textContent()).replace(/К первой ошибке$/, ''), 'Незаполненные обязательные поля: 1');
    assert.equal(await bar.locator('b').textContent(), '1');
    await eventually(async () =>
      assert.equal(await tab.getByRole('tab', { name: /Детали/ }).getAttribute('aria-selected'), 'true'),
    );
    const phone = tab.getByLabel('Телефон');
    await eventually(async () => assert.equal(await phone.evaluate((input) => input === document.activeElement), true));
    assert.equal(await tab.locator('[data-qz-node-id="phone"]').getAttribute('data-qz-invalid'), '1');
    assert.equal(await tab.locator('.qz-rt-panel--missing .qz-rt-count').textContent(), '1');
    assert.deepEqual(
      (await lastResult(tab)).errors.map((error) => error.path),
      [['details', 'phone']],
    );

    await phone.fill('+7 900 000-00-00');
    await bar.waitFor({ state: 'detached' });
    await tab.getByRole('button', { name: 'Сохранить' }).click();
    await eventually(async () => assert.equal((await lastResult(tab))?.ok, true));
    assert.deepEqual((await lastResult(tab)).payload, {
      vip: false,
      due: null,
      title: 'Поставка',
      stage: 'work',
      details: { phone: '+7 900 000-00-00', email: '', notes_json: null },
      items: [
        { sku: 'A-1', qty: '2' },
        { sku: 'B-2', qty: '1' },
      ],
    });
  });
});

test('the form with the missing-fields bar passes axe in both themes; screenshots', async () => {
  for (const theme of ['light', 'dark']) {
    await withFormPage(theme, async (tab) => {
      // Without motion the tab highlight is in place when the picture is taken.
      await tab.emulateMedia({ reducedMotion: 'reduce' });
      await tab.getByRole('button', { name: 'Сохранить' }).click();
      await tab.getByRole('alert').waitFor();
      await tab.screenshot({ path: artifactPath(`builder-form-missing-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab, '.qz-rt-form'), []);
      await tab.getByRole('tab', { name: /Позиции/ }).click();
      await tab.screenshot({ path: artifactPath(`builder-form-repeater-${theme}.png`) });
      assert.deepEqual(await seriousViolations(tab, '.qz-rt-form'), []);
    });
  }
});
