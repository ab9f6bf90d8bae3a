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
    await popover.getByRole('button', { name: /Заказ готов/ }).click();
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
