// The quick-form mini app against the fake backend: a keyboard button whose launch answers a quick form shows the
// form in the mini-app panel (no frame); a required field left empty stops the send; the typed values go out as
// one `miniapp.form.submit` event of the launch's session ("3,5" as 3.5, whole numbers as numbers, hidden defaults), and the
// panel closes with the reason form_submitted; with close-after off the form says it was sent and stays; the form
// has no serious accessibility findings in either theme.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord } from '../fake-backend/messages.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { QUICK_FORM, quickFormConversation } from '../lib/quick-form-fixtures.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-QF-1';
const WINDOW = '[data-qzchat-target="chat-window"]';
const PANEL = '.miniAppPanel';
const world = {
  host: (origin) => signedInHost(origin, 'p-quickform1'),
  browser: { viewport: { width: 1280, height: 820 } },
};

const callsTo = async (control, name) => (await control.calls()).filter((call) => call.chatMethod === name);

async function openForm(page, control, site, payload) {
  await control.setState({
    chats: [chatRecord(CHAT, 702, { chat_name: 'Бот доставки' })],
    messages: { [CHAT]: quickFormConversation() },
    miniAppPayloads: { 'qf-1': payload },
  });
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
  await page.getByRole('button', { name: 'Оформить доставку' }).click();
  await page.locator(`${PANEL} .miniAppQuickForm`).waitFor();
}

test('a quick form opens in the panel and submits typed values through the launch session', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await openForm(page, control, site, QUICK_FORM);
    const panel = page.locator(PANEL);
    assert.equal(await panel.locator('iframe').count(), 0, 'no frame for a quick form');
    assert.equal(await panel.locator('.miniAppQuickTitle').textContent(), 'Заявка на доставку');
    await eventually(async () => {
      const ready = (await callsTo(control, 'miniAppEvent')).filter((c) => c.fields.event_code === 'miniapp.ready');
      assert.equal(ready.length, 1);
      assert.equal(ready[0].fields.payload.source, 'qzform_quick_mount');
    });

    await panel.getByRole('button', { name: 'Рассчитать' }).click();
    await panel.locator('.miniAppQuickGlobalError', { hasText: 'Обязательное поле' }).waitFor();
    const submits = async () =>
      (await callsTo(control, 'miniAppEvent')).filter((c) => c.fields.event_code === 'miniapp.form.submit');
    assert.equal((await submits()).length, 0, 'nothing is sent with a required field empty');

    await panel.getByLabel('Имя').fill('  Анна ');
    await panel.getByLabel('Вес, кг').pressSequentially('3,5');
    await panel.getByLabel('Коробок').fill('12');
    await panel.getByText('Доставить сегодня').click();
    await panel.getByRole('button', { name: 'Рассчитать' }).click();

    await eventually(async () => assert.equal((await submits()).length, 1));
    const [sent] = await submits();
    assert.equal(sent.fields.session_uuid, 'mas-1');
    assert.equal(sent.fields.session_id, CHAT);
    assert.equal(sent.fields.event_type, 'data');
    assert.match(sent.fields.event_uuid, /^webma:[0-9a-f-]{36}$/);
    const { payload } = sent.fields;
    assert.deepEqual(payload.values, { source: 'bot', name: 'Анна', weight: 3.5, boxes: 12, urgent: true });
    assert.equal(payload.renderer, 'qzform.quick');
    assert.equal(payload.form_code, 'delivery_request');
    assert.equal(payload.button_text, 'Оформить доставку');
    assert.equal(payload.origin_message_id, 1);
    assert.ok(!Number.isNaN(Date.parse(payload.submitted_at)));

    await eventually(async () => assert.equal((await callsTo(control, 'miniAppClose')).length, 1));
    const [close] = await callsTo(control, 'miniAppClose');
    assert.equal(close.fields.payload.reason, 'form_submitted');
    await eventually(async () => assert.equal(await panel.count(), 0));
  });
});

test('with close-after off a sent form says so and can be sent again; cancel closes it', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    const payload = {
      ...QUICK_FORM,
      fields: [
        ...QUICK_FORM.fields,
        {
          name: 'tariff',
          type: 'select',
          label: 'Тариф',
          options: [
            { value: 'slow', label: 'Обычный' },
            { value: 'fast', label: 'Срочный' },
          ],
        },
      ],
      submit: { text: 'Рассчитать', close_after: false },
      defaults: { name: 'Борис', boxes: '12abc', tariff: 'fast' },
    };
    await openForm(page, control, site, payload);
    const panel = page.locator(PANEL);
    await eventually(async () => assert.equal(await panel.getByLabel('Имя').inputValue(), 'Борис'));
    await panel.getByRole('button', { name: 'Рассчитать' }).click();
    await panel.getByText('Форма отправлена.').waitFor();
    await panel.getByRole('button', { name: 'Рассчитать' }).click();
    const submits = async () =>
      (await callsTo(control, 'miniAppEvent')).filter((c) => c.fields.event_code === 'miniapp.form.submit');
    await eventually(async () => assert.equal((await submits()).length, 2));
    assert.equal((await submits())[0].fields.payload.values.name, 'Борис');
    assert.equal((await submits())[0].fields.payload.values.tariff, 'fast');
    assert.equal((await callsTo(control, 'miniAppClose')).length, 0);

    // Escape closes the open list of a select, not the panel.
    await panel.getByRole('button', { name: /Тариф/ }).click();
    await page.getByRole('option', { name: 'Обычный' }).waitFor();
    await page.keyboard.press('Escape');
    await eventually(async () => assert.equal(await page.getByRole('option', { name: 'Обычный' }).count(), 0));
    assert.equal(await panel.count(), 1);
    assert.equal((await callsTo(control, 'miniAppClose')).length, 0);

    await panel.getByRole('button', { name: 'Отмена' }).click();
    await eventually(async () => assert.equal((await callsTo(control, 'miniAppClose')).length, 1));
    assert.equal((await callsTo(control, 'miniAppClose'))[0].fields.payload.reason, 'form_cancelled');
    assert.equal(await panel.count(), 0);
  });
});

for (const theme of ['light', 'dark']) {
  test(`the quick form, its error and its sent line have no serious accessibility findings (${theme})`, async () => {
    const themed = { ...world, browser: { ...world.browser, colorScheme: theme } };
    await withWorld(themed, async ({ page, control, site }) => {
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await openForm(page, control, site, { ...QUICK_FORM, submit: { close_after: false } });
      const panel = page.locator(PANEL);
      await panel.getByRole('button', { name: 'Отправить' }).click();
      await panel.locator('.miniAppQuickGlobalError').waitFor();
      assert.deepEqual(await seriousViolations(page, PANEL), []);
      await panel.getByLabel('Имя').fill('Анна');
      await panel.getByRole('button', { name: 'Отправить' }).click();
      await panel.locator('.miniAppQuickSuccess').waitFor();
      assert.deepEqual(await seriousViolations(page, PANEL), []);
    });
  });
}
