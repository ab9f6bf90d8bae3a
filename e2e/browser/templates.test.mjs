// Message templates in the real chat window: a template without variables goes straight into the field; one with
// variables is rendered by the server with the typed values, and "Вставить" after "Посмотреть" reuses that text.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { FIELD, world } from '../lib/composer-page.mjs';

const SLOT = '[data-qzchat-composer-slot="true"]';
const POPOVER = '[data-qzchat-target="templates-popover"]';
const TEMPLATES = {
  nextId: 3,
  items: [
    {
      id: 1,
      scope: 'global',
      code: 'thanks',
      title: 'Благодарность',
      body: 'Спасибо за обращение!',
      tags: ['вежливость'],
    },
    {
      id: 2,
      scope: 'global',
      code: 'order_ready',
      title: 'Заказ готов',
      body: 'Здравствуйте, {{ client_name }}! Заказ {{order.id}} готов.',
      description: 'Когда заказ собран',
      tags: ['заказы'],
      vars_schema: { client_name: { required: true, default: '', description: 'Имя клиента' } },
    },
  ],
};
const renders = async (control) =>
  (await control.calls()).filter((call) => call.chatMethod === 'Templates/templateRender').map((call) => call.fields);

test('a template without variables is inserted at once; one with variables renders through templateRender', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ templates: TEMPLATES });
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.goto(site.url);
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    const field = page.locator(`${SLOT} ${FIELD}`);
    await field.waitFor();
    const trigger = page.locator(SLOT).getByRole('button', { name: 'Шаблоны' });

    await trigger.click();
    const popover = page.locator(POPOVER);
    await popover.getByRole('button', { name: /Благодарность/ }).click();
    await eventually(async () => assert.equal(await field.inputValue(), 'Спасибо за обращение!'));
    await popover.waitFor({ state: 'detached' });
    assert.equal((await renders(control)).length, 0, 'a plain template needs no render');

    await field.fill('');
    await trigger.click();
    // The rows are one tab stop: the arrow key moves to the next one, Enter picks it.
    await popover.getByRole('button', { name: /Благодарность/ }).focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await popover.getByText('Код: order_ready').waitFor();
    await popover.getByLabel('client_name *').fill('Анна');
    await popover.getByLabel('order.id').fill('42');
    await page.screenshot({ path: artifactPath('templates-render-light.png') });
    await popover.getByRole('button', { name: 'Посмотреть' }).click();
    await eventually(async () =>
      assert.equal(await popover.getByLabel('Посмотреть').inputValue(), 'Здравствуйте, Анна! Заказ 42 готов.'),
    );
    const [render] = await renders(control);
    assert.deepEqual(
      { id: render.id, strict: render.strict, session_id: render.session_id, vars: render.vars },
      { id: 2, strict: 1, session_id: 'SESSION-DEMO-1', vars: { client_name: 'Анна', 'order.id': '42' } },
    );
    await popover.getByRole('button', { name: 'Вставить' }).click();
    await eventually(async () => assert.equal(await field.inputValue(), 'Здравствуйте, Анна! Заказ 42 готов.'));
    assert.equal((await renders(control)).length, 1, 'the shown text is inserted without a second render');

    // The recents: the last inserted template comes first next time (shown once four or more are listed).
    const stored = await page.evaluate(() =>
      Object.keys(localStorage)
        .filter((key) => key.endsWith('qz_chat_templates_recent:v1'))
        .map((key) => localStorage.getItem(key)),
    );
    assert.deepEqual(stored, ['[2,1]']);
  });
});

test('a manager creates a template with an automatic field from the catalogue, and deletes one', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({ templates: TEMPLATES });
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.goto(site.url);
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    await page.locator(`${SLOT} ${FIELD}`).waitFor();
    await page.locator(SLOT).getByRole('button', { name: 'Шаблоны' }).click();
    const popover = page.locator(POPOVER);
    await popover.getByRole('button', { name: 'Создать шаблон' }).click();
    await popover.getByText('Управление шаблонами · новый').waitFor();
    const save = popover.getByRole('button', { name: 'Сохранить' });
    assert.equal(await save.isDisabled(), true, 'title and body are needed');
    await popover.getByPlaceholder('Например: Напоминание о платеже').fill('  Счёт  ');
    await popover.getByPlaceholder('Введите текст. Переменные: {{имя}}, {{сумма}} и т.д.').fill('Счёт от ');
    await popover.getByRole('button', { name: 'Переменные', exact: true }).click();
    await popover.getByPlaceholder('Поиск переменной…').fill('дата');
    await popover.locator('.qz-tpl-picker__item', { hasText: '{{_date_}}' }).click();
    await page.screenshot({ path: artifactPath('templates-form-light.png') });
    await save.click();
    await popover.getByRole('button', { name: /Счёт/ }).waitFor();
    const created = (await control.calls()).find((call) => call.chatMethod === 'Templates/templateCreate').fields;
    assert.deepEqual(
      { scope: created.scope, title: created.title, body: created.body, detect_vars: created.detect_vars },
      { scope: 'user', title: 'Счёт', body: 'Счёт от {{_date_}}', detect_vars: 1 },
    );

    const row = popover.locator('.qz-tpl-row', { hasText: 'Благодарность' });
    await row.getByRole('button', { name: 'Удалить' }).click();
    await popover.getByText('Удалить шаблон?').waitFor();
    await popover.getByText('общий').waitFor();
    await popover.getByRole('button', { name: 'Удалить', exact: true }).click();
    await popover.getByText('Шаблоны', { exact: true }).waitFor();
    await eventually(async () => assert.equal(await popover.getByRole('button', { name: /Благодарность/ }).count(), 0));
    const removed = (await control.calls()).find((call) => call.chatMethod === 'Templates/templateDelete').fields;
    assert.equal(removed.id, 1);
  });
});
