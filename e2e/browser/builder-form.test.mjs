// A builder form in Chromium: saving with an empty required field shows the missing-fields bar, opens the field's
// tab and focuses it; filling it saves the payload. A form with the typed kinds saves what their controls set.
// axe checks and screenshots of the form in both themes.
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

async function withFormPage(theme, body, { form = '', heading = 'Карточка сделки' } = {}) {
  const site = await startStaticServer(page.dir);
  const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1100, height: 760 } });
  const errors = [];
  try {
    const tab = await browser.context.newPage();
    tab.on('pageerror', (error) => errors.push(error.message));
    await tab.goto(`${new URL(page.path, site.url)}?theme=${theme}${form ? `&form=${form}` : ''}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    await tab.getByRole('heading', { name: heading }).waitFor();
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

test('date, select, radio, colour and check box fields show their own controls and save typed values', async () => {
  await withFormPage(
    'light',
    async (tab) => {
      const field = (id) => tab.locator(`[data-qz-node-id="${id}"]`);
      // The real controls, not the plain stand-ins.
      assert.equal(await field('day').locator('input[type="date"]').count(), 1);
      assert.equal(await field('channel').locator('.qz-ui-select').count(), 1);
      assert.equal(await field('seats').getByRole('radio').count(), 2);
      assert.equal(await field('tone').getByRole('button', { name: 'Открыть палитру' }).count(), 1);
      assert.equal(await field('agree').locator('.qz-ui-checkbox').count(), 1);

      await tab.getByLabel('День визита').fill('2026-03-10');
      await field('channel').getByRole('button').first().click();
      await tab.getByRole('option', { name: 'Звонок' }).click();
      await field('seats').getByText('Два').click();
      await tab.getByLabel('Цвет метки').fill('#ABC');
      await field('agree').getByText('Напомнить заранее').click();
      await tab.mouse.move(0, 0);
      await tab.screenshot({ path: artifactPath('builder-form-kinds-light.png') });
      assert.deepEqual(await seriousViolations(tab, '.qz-rt-form'), []);

      await tab.getByRole('button', { name: 'Сохранить' }).click();
      await eventually(async () => assert.equal((await lastResult(tab))?.ok, true));
      assert.deepEqual((await lastResult(tab)).payload, {
        day: '2026-03-10',
        channel: 'call',
        seats: 2,
        tone: '#aabbcc',
        agree: true,
      });
    },
    { form: 'kinds', heading: 'Запись на визит' },
  );
});

test('the typed kinds form passes axe in the dark theme; screenshot', async () => {
  await withFormPage(
    'dark',
    async (tab) => {
      await tab.locator('[data-qz-node-id="seats"]').getByText('Два').click();
      await tab.getByLabel('Цвет метки').fill('#0097a7');
      await tab.locator('[data-qz-node-id="agree"]').getByText('Напомнить заранее').click();
      await tab.mouse.move(0, 0);
      await tab.screenshot({ path: artifactPath('builder-form-kinds-dark.png') });
      assert.deepEqual(await seriousViolations(tab, '.qz-rt-form'), []);
    },
    { form: 'kinds', heading: 'Запись на визит' },
  );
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
