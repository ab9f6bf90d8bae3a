// Rich message bodies in Chromium against the fake backend, on the timeline's test page: the block types drawn
// (a progress of 0.42 reads 42 %, steps, a table, a chart as SVG, a diff, a request card without its message
// text), link actions that refuse `javascript:` and "//host" with "Ссылка недоступна" while a safe one opens,
// and server actions posted to the rich action endpoint (table paging, an approval that asks first and then
// stays done, a refusal shown in Russian, an answer that replaces the whole body).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { chatRecord } from '../fake-backend/messages.mjs';
import { RICH_ACTION_PATH, richConversation } from '../fake-backend/rich.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually } from '../lib/harness.mjs';
import {
  buildTimelinePage,
  openedWindows as opened,
  recordWindowOpens,
  withTimelinePage,
} from '../lib/timeline-page.mjs';

const CHAT = 'SESSION-RICH-1';
const row = (id) => `[data-chat-message-id="${id}"]`;

let page;
before(async () => {
  page = await buildTimelinePage();
});
after(() => page?.remove());

const actionCalls = async (control) =>
  (await control.calls()).filter((call) => call.path === RICH_ACTION_PATH && call.method === 'POST');

function state(extra = {}) {
  return {
    chats: [chatRecord(CHAT, 501)],
    messages: { [CHAT]: richConversation() },
    messagePageSize: 100,
    ...extra,
  };
}

test('the block types are drawn: progress 0.42 shows 42 %, steps, table, SVG chart, diff, request card', async () => {
  await withTimelinePage(page, { state: state() }, async ({ open, errors }) => {
    const tab = await open({ chat: CHAT, role: 'operator' });
    // Rows off screen are not rendered (content-visibility): their text is read from the DOM.
    const progress = tab.locator(`${row(2)} [data-rich-block="progress"]`).first();
    await progress.waitFor();
    assert.equal(await progress.getByRole('progressbar').getAttribute('aria-valuenow'), '42');
    assert.match(await progress.locator('.qz-rich-progress__footer').textContent(), /^42 % · ~6 мин · 10:42$/);
    assert.equal(
      await tab
        .locator(`${row(2)} .qz-rich-progress__footer`)
        .nth(1)
        .textContent(),
      'Выполняется…',
    );

    const steps = tab.locator(`${row(3)} .qz-rich-step`);
    assert.equal(await steps.count(), 5);
    assert.equal(await tab.locator(`${row(3)} [aria-current="step"] .qz-rich-step__label`).textContent(), 'Тесты');
    assert.equal(await tab.locator(`${row(3)} .qz-rich-log__line`).count(), 4);

    const table = tab.locator(`${row(4)} [data-rich-block="table"]`);
    assert.equal(await table.locator('tbody tr').count(), 4);
    assert.equal(await table.locator('.qz-rich-block__footer').textContent(), 'Страница 1 из 2 · строк: 7');

    // Charts are our own SVG: shapes and text nodes only, nothing from the message as markup.
    const bars = tab.locator(`${row(7)} svg.qz-rich-chart__picture`).first();
    assert.equal(await bars.locator('rect').count(), 12);
    const legend = tab.locator(`${row(7)} .qz-rich-chart__legend`).first();
    assert.deepEqual(await legend.locator('li').allTextContents(), ['Москва', 'Казань']);
    assert.equal(
      await tab
        .locator(`${row(8)} .qz-rich-chart__slice`)
        .first()
        .count(),
      1,
    );
    assert.equal(await tab.locator(`${row(7)} svg foreignObject, ${row(8)} svg foreignObject`).count(), 0);

    const diff = tab.locator(`${row(9)} .qz-rich-diff__line--delete`).first();
    assert.equal(await diff.locator('.qz-rich-diff__prefix').textContent(), '-');

    // The request card stands in for the message text.
    const request = tab.locator(row(10));
    assert.equal(
      await request.locator('.qz-rich-request .qz-rich-block__title').textContent(),
      'Не приходит код подтверждения',
    );
    assert.equal(await request.locator('.qz-msg-text').count(), 0);
    assert.match(
      await tab.locator(`${row(6)} .qz-rich-unsupported`).textContent(),
      /Неподдерживаемый rich-блок: hologram/,
    );
    // Text blocks are text: the tags in them are not markup.
    assert.match(
      await tab
        .locator(`${row(6)} .qz-rich-text`)
        .first()
        .textContent(),
      /<b>теги<\/b>/,
    );

    assert.deepEqual(await seriousViolations(tab), []);
    assert.deepEqual(errors, []);
  });
});

test('link actions (dark): javascript: and //evil.example show "Ссылка недоступна", a safe link opens, copy copies', async () => {
  const options = { state: state(), browser: { colorScheme: 'dark' } };
  await withTimelinePage(page, options, async ({ open, context, control, errors }) => {
    await context.addInitScript(recordWindowOpens);
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const tab = await open({ chat: CHAT, role: 'operator', theme: 'dark' });
    const links = tab.locator(row(12));
    await links.getByRole('button', { name: 'Зеркало' }).click();
    await links.getByRole('button', { name: 'Другой хост' }).click();
    const status = (name) =>
      links.locator('.qz-rich-action', { has: tab.getByRole('button', { name }) }).getByRole('status');
    await eventually(async () => assert.equal(await status('Зеркало').innerText(), 'Ссылка недоступна'));
    await eventually(async () => assert.equal(await status('Другой хост').innerText(), 'Ссылка недоступна'));
    assert.deepEqual(await opened(tab), []);

    await links.getByRole('button', { name: 'Открыть сайт' }).click();
    await eventually(async () => assert.equal(await status('Открыть сайт').innerText(), 'Открыто'));
    assert.deepEqual(await opened(tab), ['https://example.org/orders/42']);

    await links.getByRole('button', { name: 'Скопировать номер' }).click();
    await eventually(async () => assert.equal(await tab.evaluate(() => navigator.clipboard.readText()), 'ORD-42'));
    assert.equal(await status('Скопировать номер').innerText(), 'Скопировано');
    // Local actions never reach the backend.
    assert.deepEqual(await actionCalls(control), []);
    assert.deepEqual(await seriousViolations(tab), []);
    assert.deepEqual(errors, []);
  });
});

test('server actions: paging, an approval that asks and stays done, a refusal in Russian, a replaced body', async () => {
  const replaced = {
    success: true,
    data: {
      ok: true,
      notice: 'Сверка запущена',
      rich: { schema: 'qz.rich_message.v1', blocks: [{ id: 'r', type: 'text', text: 'Сверка запущена заново' }] },
    },
  };
  const answers = {
    'qzrich.code_patch.dry_run': { success: false, err: 'Патч устарел, обновите ветку', err_code: 'patch_stale' },
    'qzrich.code_patch.reject': { success: false, err: 'patch_forbidden', err_code: 'patch_forbidden' },
    'diviriv.job.cancel': replaced,
  };
  await withTimelinePage(page, { state: state({ richActionAnswers: answers }) }, async ({ open, control, errors }) => {
    const tab = await open({ chat: CHAT, role: 'operator' });
    const table = tab.locator(`${row(4)} [data-rich-block="table"]`);
    await table.getByRole('button', { name: 'Стр. 2' }).click();
    await table.scrollIntoViewIfNeeded();
    await eventually(async () =>
      assert.equal(await table.locator('.qz-rich-block__footer').innerText(), 'Страница 2 из 2 · строк: 7'),
    );
    assert.equal(await table.locator('tbody tr').count(), 3);
    const [paging] = await actionCalls(control);
    const { qz_session: _session, ...body } = paging.fields;
    assert.deepEqual(body, {
      target: 'qzrich.table.page',
      action_id: 'page2',
      action_type: '',
      args: { page: 2, page_size: 4 },
      policy: {},
    });

    // An approval asks first; once done, the list's approval buttons stay disabled.
    const invoice = tab.locator(`${row(5)} [data-rich-block="invoice_card"]`);
    await invoice.getByRole('button', { name: 'Одобрить' }).click();
    const dialog = tab.getByRole('dialog');
    await dialog.getByText('Подтвердить действие: Одобрить?').waitFor();
    await dialog.getByRole('button', { name: 'Подтвердить' }).click();
    await eventually(async () => assert.equal(await invoice.getByRole('status').innerText(), 'Одобрено'));
    assert.equal(await invoice.getByRole('button', { name: 'Одобрить' }).isDisabled(), true);
    assert.equal(await invoice.getByRole('button', { name: 'Отклонить' }).isDisabled(), true);

    // Refusals: the backend's sentence, or our text for its code.
    const patch = tab.locator(`${row(9)} [data-rich-block="code_patch"]`);
    await patch.getByRole('button', { name: 'Проверить' }).click();
    await patch.getByRole('button', { name: 'Отклонить' }).click();
    const status = (name) =>
      patch.locator('.qz-rich-action', { has: tab.getByRole('button', { name }) }).getByRole('status');
    await eventually(async () => assert.equal(await status('Проверить').innerText(), 'Патч устарел, обновите ветку'));
    await eventually(async () => assert.equal(await status('Отклонить').innerText(), 'Не удалось выполнить действие'));

    // An answer with a new rich object replaces the body.
    await tab.locator(row(2)).getByRole('button', { name: 'Остановить' }).click();
    await eventually(async () =>
      assert.equal(await tab.locator(`${row(2)} .qz-rich`).innerText(), 'Сверка запущена заново'),
    );
    assert.deepEqual(
      (await actionCalls(control)).map((call) => call.fields.target),
      [
        'qzrich.table.page',
        'dararur.approval.approve',
        'qzrich.code_patch.dry_run',
        'qzrich.code_patch.reject',
        'diviriv.job.cancel',
      ],
    );
    assert.deepEqual(await seriousViolations(tab), []);
    assert.deepEqual(errors, []);
  });
});
