// The composer's attachments in the real chat window against the fake backend: files picked through the menu (the
// room of ten), a file that goes up in chunks and out with its message, a contact card, and pictures of the menu,
// the panels and the previews in both themes (with axe finding nothing serious in the composer).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { contrastOf, seriousViolations } from '../lib/a11y.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { FIELD, sends, world } from '../lib/composer-page.mjs';

const SLOT = '[data-qzchat-composer-slot="true"]';
const CHAT = 'SESSION-DEMO-1';
const PREVIEWS = `${SLOT} [data-qzchat-target="file-previews"]`;

async function openChat(page, site) {
  await page.setViewportSize({ width: 1280, height: 820 });
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.locator(`${SLOT} ${FIELD}`).waitFor();
}

/** A small picture of its own colour, as an image file for the dialog. */
function picture(index) {
  const hue = (index * 37) % 360;
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160"><rect width="160" height="160" fill="hsl(${hue} 65% 60%)"/><circle cx="112" cy="48" r="20" fill="hsl(${hue} 80% 88%)"/><path d="M0 140 L55 80 L95 120 L125 95 L160 135 V160 H0z" fill="hsl(${hue} 50% 35%)"/></svg>`;
  return { name: `фото-${index}.svg`, mimeType: 'image/svg+xml', buffer: Buffer.from(svg) };
}

async function chooseFiles(page, files) {
  await page.getByRole('button', { name: 'Вложения' }).click();
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('menuitem', { name: 'Файл' }).click(),
  ]);
  await chooser.setFiles(files);
}

const fileCount = (page, kind) => page.locator(`${PREVIEWS} [data-qzchat-file="${kind}"]`).count();
const uploads = async (control) =>
  (await control.calls())
    .filter((call) => call.method === 'POST' && call.path.startsWith('/api/files/'))
    .map((call) => call.path.slice(11));

/** axe's serious and critical findings inside the composer (the rest of the window has its own tests). */
async function composerViolations(page) {
  await seriousViolations(page); // loads axe into the page
  return page.evaluate(async (slot) => {
    const result = await window.axe.run(document.querySelector(slot), { resultTypes: ['violations'] });
    return result.violations
      .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join('; ')}`);
  }, SLOT);
}

async function darken(page) {
  await page.locator('html').evaluate((element) => {
    element.setAttribute('data-theme', 'dark');
    element.setAttribute('data-theme-mode', 'dark');
    element.classList.add('dark');
  });
  await page.waitForTimeout(300); // colour transitions
}

test('twelve files picked beside three attached: seven are kept, with both warnings', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openChat(page, site);
    await chooseFiles(page, [1, 2, 3].map(picture));
    await eventually(async () => assert.equal(await fileCount(page, 'img'), 3));
    await chooseFiles(
      page,
      Array.from({ length: 12 }, (_, index) => picture(index + 4)),
    );
    await page.getByText('Вы выбрали больше 10 файлов, добавим только первые 10.').waitFor();
    await page.getByText('Вы выбрали больше 10 файлов, мы убрали последние 3').waitFor();
    await eventually(async () => assert.equal(await fileCount(page, 'img'), 10));
    assert.equal(await fileCount(page, 'uploading'), 0);
    const loads = (await control.calls()).filter((call) => call.path === '/api/files/load');
    assert.equal(loads.length, 2);
    // The first batch opens a group; the second joins it.
    assert.deepEqual([loads[0].fields.gid, loads[1].fields.gid], ['0', '900']);
    assert.ok((await page.getByRole('menuitem', { name: 'Файл' }).count()) === 0, 'the menu closed');
    await page.getByRole('button', { name: 'Вложения' }).click();
    assert.equal(await page.getByRole('menuitem', { name: 'Файл' }).isDisabled(), true, 'ten files: no more');
  });
});

test('a file goes up in chunks, the message carries its group and the timeline shows it', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ fileCapabilities: { upload: { chunk: { enabled: true } } } });
    await openChat(page, site);
    const report = { name: 'отчёт.pdf', mimeType: 'application/pdf', buffer: Buffer.alloc(1_300_000, 7) };
    await chooseFiles(page, [report]);
    await eventually(async () => assert.equal(await fileCount(page, 'doc'), 1));
    const routes = await uploads(control);
    assert.deepEqual([routes[0], routes.at(-1)], ['chunkInit', 'chunkComplete']);
    assert.ok(routes.includes('chunkPut') && !routes.includes('load'), routes.join(' '));
    const completed = (await control.calls()).find((call) => call.path === '/api/files/chunkComplete');
    assert.ok(completed);
    await page.locator(`${SLOT} ${FIELD}`).click();
    await page.keyboard.type('Отчёт за март');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.text, 'Отчёт за март');
    assert.ok(Number(sent.files) >= 900, `files carries the group: ${sent.files}`);
    await eventually(async () => assert.equal(await fileCount(page, 'doc'), 0), { timeout: 5000 });
    const bubble = page.locator('[data-message-id]', { hasText: 'Отчёт за март' });
    await eventually(async () => assert.ok(Number(await bubble.first().getAttribute('data-message-id')) > 0));
    // The timeline's file row names the stored file where it is drawn.
    if ((await bubble.locator('[data-qz-file-id]').count()) > 0) {
      assert.ok((await bubble.locator('[data-qz-file-id]').first().getAttribute('data-qz-file-id'))?.length);
    }
  });
});

test('a contact card is checked, previewed and sent as an entity; the snapshot request is announced', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openChat(page, site);
    await page.getByRole('button', { name: 'Вложения' }).click();
    await page.getByRole('menuitem', { name: 'Контакт' }).click();
    const panel = page.getByRole('dialog', { name: 'Контакт' });
    await panel.getByLabel('Имя').fill('Иван Петров');
    await panel.getByLabel('Телефон').fill('+7 900 123-45-67');
    assert.equal(await panel.getByLabel('Телефон').inputValue(), '+79001234567');
    await panel.getByRole('button', { name: 'Проверить' }).click();
    await panel.getByText('Иван Петров', { exact: true }).waitFor();
    await panel.getByRole('button', { name: 'Отправить' }).click();
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.deepEqual(sent.entities, [
      {
        kind: 'contact',
        normalized_key: 'phone:79001234567',
        payload: {
          kind: 'contact',
          display_name: 'Иван Петров',
          phones: [{ raw: '+79001234567', normalized: '79001234567', label: 'mobile' }],
          emails: [],
          provider: 'web:qzchat',
          source: 'composer_contact',
          is_self_contact: 0,
          is_verified_provider_contact: 0,
        },
      },
    ]);
    assert.deepEqual(sent.contact, sent.entities[0].payload);
    await eventually(async () => assert.equal(await panel.count(), 0));

    await page.getByRole('button', { name: 'Вложения' }).click();
    await page.getByRole('menuitem', { name: 'Попросить снимок' }).click();
    await eventually(async () => assert.equal((await sends(control)).length, 2));
    const request = (await control.calls()).find((call) => call.chatMethod === 'screenshotRequest');
    assert.equal(request.fields.session_id, CHAT);
    const announced = (await sends(control))[1];
    assert.equal(announced.text, 'Оператор просит снимок страницы');
    assert.equal(announced.entities[0].kind, 'screenshot_request');
    assert.equal(announced.entities[0].payload.requested_by, 7);
  });
});

test('screenshots: the menu, the contact and location panels and the previews, light and dark', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openChat(page, site);
    await chooseFiles(page, [
      picture(1),
      picture(2),
      { name: 'договор поставки.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4') },
    ]);
    await eventually(async () => assert.equal(await fileCount(page, 'img'), 2));
    await control.setState({ fileFaults: [{ route: 'load', kind: 'hang' }] });
    await chooseFiles(page, [picture(3)]);
    await eventually(async () => assert.equal(await fileCount(page, 'uploading'), 1));
    await page.locator(`${SLOT} ${FIELD}`).click();
    await page.keyboard.type('Фото и договор по заказу 48213');
    const pictures = [];
    for (const theme of ['light', 'dark']) {
      if (theme === 'dark') await darken(page);
      await page.screenshot({ path: artifactPath(`composer-files-previews-${theme}.png`) });
      await page.getByRole('button', { name: 'Вложения' }).click();
      await page.getByRole('menu', { name: 'Вложения' }).waitFor();
      await page.screenshot({ path: artifactPath(`composer-files-menu-${theme}.png`) });
      await page.getByRole('menuitem', { name: 'Контакт' }).click();
      const contact = page.getByRole('dialog', { name: 'Контакт' });
      await contact.getByLabel('Имя').fill('Анна Клиентова');
      await contact.getByLabel('Телефон').fill('+7 (495) 123-45-67');
      await contact.getByLabel('Email').fill('anna@example.ru');
      await contact.getByRole('button', { name: 'Проверить' }).click();
      await contact.locator('[data-qzchat-target="entity-preview"]').waitFor();
      pictures.push(await composerViolations(page));
      const kind = contact.locator('.qz-attach-preview__kind');
      assert.ok((await contrastOf(kind)).text >= 4.5, `${theme}: the preview's kind`);
      await page.screenshot({ path: artifactPath(`composer-files-contact-${theme}.png`) });
      await contact.getByRole('button', { name: 'Закрыть' }).click();
      await page.getByRole('button', { name: 'Вложения' }).click();
      await page.getByRole('menuitem', { name: 'Геопозиция' }).click();
      const location = page.getByRole('dialog', { name: 'Геопозиция' });
      await location.getByLabel('Широта').fill('55,7558');
      await location.getByLabel('Долгота').fill('200');
      await location.getByRole('button', { name: 'Проверить координаты' }).click();
      await location.getByRole('alert').waitFor();
      assert.equal(await location.getByRole('alert').innerText(), 'Долгота должна быть числом от -180 до 180.');
      pictures.push(await composerViolations(page));
      assert.ok((await contrastOf(location.getByRole('alert'))).text >= 4.5, `${theme}: the error line`);
      await page.screenshot({ path: artifactPath(`composer-files-location-${theme}.png`) });
      await page.keyboard.press('Escape');
      await eventually(async () => assert.equal(await location.count(), 0));
    }
    assert.deepEqual(pictures.flat(), []);
  });
});
