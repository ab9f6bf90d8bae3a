// Scheduled messages in the real chat window: the send-later gesture opens the schedule sheet, 18:30 goes out with
// the device's offset (the browser runs in Europe/Moscow, UTC+3), the queue bar opens the scheduled view where the
// last item is cancelled, and "В несколько чатов" hands the message to the chat list's target picker.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { manyChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { FIELD, world } from '../lib/composer-page.mjs';

const SLOT = '[data-qzchat-composer-slot="true"]';
const SHEET = '[data-qzchat-target="schedule-sheet"]';
const VIEW = '[data-qzchat-target="scheduled-view"]';
const row = (page, key) => page.locator(`[data-qzchat-row-key="${key}"]`);
const callsOf = async (control, method) =>
  (await control.calls()).filter((call) => call.chatMethod === method).map((call) => call.fields);

/** The 25th of next month in Moscow, as "YYYY-MM-DD". */
function nextMonth25() {
  const [year, month] = new Intl.DateTimeFormat('en-CA', {
    timeZone: 'Europe/Moscow',
    year: 'numeric',
    month: '2-digit',
  })
    .format(new Date())
    .split('-')
    .map(Number);
  const next = month === 12 ? [year + 1, 1] : [year, month + 1];
  return `${next[0]}-${String(next[1]).padStart(2, '0')}-25`;
}

async function openSheet(page, site, text, key = 'SESSION-DEMO-1') {
  await page.goto(site.url);
  await row(page, key).click();
  const field = page.locator(`${SLOT} ${FIELD}`);
  await field.waitFor();
  await field.click();
  await page.keyboard.type(text);
  await page.locator(`${SLOT} [data-qzchat-target="send-button"]`).click({ button: 'right' });
  await page.getByRole('menuitem', { name: 'Отправить позже…' }).click();
  await page.locator(SHEET).waitFor();
}

async function chooseNextMonth25At1830(page) {
  await page.getByRole('button', { name: 'Вперёд' }).click();
  const [year, month] = nextMonth25().split('-').map(Number);
  const label = new Intl.DateTimeFormat('ru-RU', { day: 'numeric', month: 'long', year: 'numeric' }).format(
    new Date(year, month - 1, 25),
  );
  await page.getByRole('button', { name: new RegExp(label.replace(/\s*г\.$/, '')) }).click();
  await page.getByRole('listbox', { name: 'Часы' }).getByRole('option', { name: '18' }).click();
  await page.getByRole('listbox', { name: 'Минуты' }).getByRole('option', { name: '30' }).click();
}

async function darkTheme(page) {
  await page.locator('html').evaluate((element) => {
    element.setAttribute('data-theme', 'dark');
    element.setAttribute('data-theme-mode', 'dark');
    element.classList.add('dark');
  });
  await page.waitForTimeout(300); // colour transitions
}

test('18:30 is scheduled with the device offset; cancelling the last item empties the queue and closes the view', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await page.setViewportSize({ width: 1280, height: 860 });
    await openSheet(page, site, 'Напоминание об оплате');
    await chooseNextMonth25At1830(page);
    await page.screenshot({ path: artifactPath('scheduled-sheet-light.png') });
    await darkTheme(page);
    await page.screenshot({ path: artifactPath('scheduled-sheet-dark.png') });
    await page.getByRole('button', { name: 'В этот чат' }).click();

    await eventually(async () => assert.equal((await callsOf(control, 'messageSchedule')).length, 1));
    const [sent] = await callsOf(control, 'messageSchedule');
    assert.equal(sent.scheduled_at, `${nextMonth25()}T18:30:00+03:00`);
    assert.ok(sent.scheduled_at.endsWith('T18:30:00+03:00'));
    assert.equal(sent.timezone, 'Europe/Moscow');
    assert.equal(sent.text, 'Напоминание об оплате');
    assert.equal(sent.session_id, 'SESSION-DEMO-1');
    await page.getByText('Сообщение запланировано').waitFor();
    await eventually(async () => assert.equal(await page.locator(`${SLOT} ${FIELD}`).inputValue(), ''));
    assert.equal(await page.locator(SHEET).count(), 0);

    await page.locator('[data-qzchat-scheduled-bar="true"]').click();
    const view = page.locator(VIEW);
    await view.getByText('Напоминание об оплате').waitFor();
    await view.getByText('1 сообщение').waitFor();
    await view.getByRole('button', { name: 'Действия с запланированным сообщением' }).click();
    await page.screenshot({ path: artifactPath('scheduled-list-dark.png') });
    await page.locator('html').evaluate((element) => {
      element.setAttribute('data-theme', 'light');
      element.setAttribute('data-theme-mode', 'light');
      element.classList.remove('dark');
    });
    await page.waitForTimeout(300);
    await page.screenshot({ path: artifactPath('scheduled-list-light.png') });
    await view.getByRole('button', { name: 'Отменить', exact: true }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Отменить запланированное сообщение?').waitFor();
    await dialog.getByRole('button', { name: 'Отменить', exact: true }).click();
    await view.getByText('Очередь пуста').waitFor();
    await view.getByText('Возвращаемся к обычным сообщениям.').waitFor();
    await view.waitFor({ state: 'detached' });
    const [cancel] = await callsOf(control, 'scheduledMessageCancel');
    assert.equal(Number(cancel.id), 100);
  });
});

test('"В несколько чатов" goes sheet, target picker, dry run, confirmation, create; the composer is cleared after', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await page.setViewportSize({ width: 1280, height: 860 });
    await control.setState({ chats: manyChats(3) });
    await openSheet(page, site, 'Новости недели', 'SESSION-BULK-00001');
    await chooseNextMonth25At1830(page);
    await page.getByRole('button', { name: 'В несколько чатов' }).click();
    await page.getByText('Выберите чаты для публикации').waitFor();
    assert.equal(await page.locator(SHEET).count(), 0);
    assert.equal(await page.locator(`${SLOT} ${FIELD}`).inputValue(), 'Новости недели', 'kept until created');
    await row(page, 'SESSION-BULK-00002').click();
    await page.getByRole('button', { name: 'Запланировать' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Создать отложенную публикацию?').waitFor();
    assert.equal((await callsOf(control, 'scheduledBatchCreate')).length, 0, 'nothing created before the confirmation');
    await dialog.getByRole('button', { name: 'Создать' }).click();
    await page.getByText('Отложенная публикация создана').waitFor();
    const methods = (await control.calls())
      .map((call) => call.chatMethod)
      .filter((name) => /^scheduledBatch/.test(name ?? ''));
    assert.deepEqual(methods.slice(0, 2), ['scheduledBatchDryRun', 'scheduledBatchCreate']);
    const [created] = await callsOf(control, 'scheduledBatchCreate');
    assert.equal(created.type, 'multi');
    assert.equal(created.schedule_kind, 'once');
    assert.deepEqual(created.target_session_ids, ['SESSION-BULK-00002']);
    assert.equal(created.scheduled_at, `${nextMonth25()}T18:30:00+03:00`);
    assert.equal(created.text, 'Новости недели');
    assert.equal(created.session_id, undefined);
    await eventually(async () => assert.equal(await page.locator(`${SLOT} ${FIELD}`).inputValue(), ''));

    // Followed in the planner (the staff menu's, in the chats view): the publication, its run and the run's target.
    await page.locator('[data-qzchat-chat-list-more-trigger]').click();
    await page.getByRole('menuitem', { name: 'Планировщик публикаций' }).click();
    const planner = page.locator('[data-qzchat-target="publication-planner"]');
    const card = planner.locator('[data-batch-id]');
    await card.getByText('Новости недели').waitFor();
    assert.match(
      await card.innerText(),
      /Разово · 25 (янв|фев|мар|апр|мая|июн|июл|авг|сен|окт|ноя|дек)[^·]*18:30 · целей: 1, отправлено: 0, ошибок: 0/,
    );
    await card.getByRole('button', { name: 'История' }).click();
    await card.getByRole('button', { name: /Run #1/ }).click();
    await card.getByRole('checkbox', { name: 'SESSION-BULK-00002' }).waitFor();
    await page.screenshot({ path: artifactPath('scheduled-planner-light.png') });
    await darkTheme(page);
    await page.screenshot({ path: artifactPath('scheduled-planner-dark.png') });
    await card.getByRole('button', { name: 'Отменить', exact: true }).click();
    const ask = page.getByRole('alertdialog');
    await ask.getByText('Отменить публикацию?').waitFor();
    await ask.getByRole('button', { name: 'Отменить', exact: true }).click();
    await planner.getByText('Активных batch-публикаций пока нет').waitFor();
    const [cancel] = await callsOf(control, 'scheduledBatchCancel');
    assert.equal(Number(cancel.batch_id), 100);
  });
});

test('a queued message gets a new time through the sheet, and a failed one is retried now', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    const queued = (id, status, text, extra = {}) => ({
      id,
      status,
      scheduled_at_local: '2030-03-10 09:00:00',
      scheduled_at_utc: '2030-03-10 06:00:00',
      timezone: 'Europe/Moscow',
      payload: { text, files: 0, reply_to: 0 },
      session_key: 'SESSION-DEMO-1',
      ...extra,
    });
    await control.setState({
      scheduled: {
        nextId: 10,
        messages: [
          queued(1, 'scheduled', 'Утренняя рассылка'),
          queued(2, 'failed', 'Не ушло', { last_error: 'Канал недоступен' }),
        ],
      },
    });
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.goto(site.url);
    await row(page, 'SESSION-DEMO-1').click();
    await page.locator('[data-qzchat-scheduled-bar="true"]').click();
    const view = page.locator(VIEW);
    await view.getByText('2 сообщения').waitFor();
    const first = view.locator('[data-scheduled-id="1"]');
    await first.getByRole('button', { name: 'Действия с запланированным сообщением' }).click();
    await first.getByRole('button', { name: 'Изменить время' }).click();
    const sheet = page.locator(SHEET);
    await sheet.waitFor();
    await page.getByRole('heading', { name: 'Изменить время' }).waitFor();
    assert.equal(await page.getByRole('button', { name: 'В несколько чатов' }).count(), 0);
    await sheet.getByText('10 марта в 09:00').waitFor();
    await page.getByRole('listbox', { name: 'Часы' }).getByRole('option', { name: '11' }).click();
    await page.getByRole('button', { name: 'Сохранить время' }).click();
    await page.getByText('Время отправки изменено').waitFor();
    const [update] = await callsOf(control, 'scheduledMessageUpdate');
    assert.deepEqual(
      { id: update.id, scheduled_at: update.scheduled_at, timezone: update.timezone },
      { id: 1, scheduled_at: '2030-03-10T11:00:00+03:00', timezone: 'Europe/Moscow' },
    );
    await first.getByText('10 мар., 11:00').waitFor();

    const failed = view.locator('[data-scheduled-id="2"]');
    await failed.getByText('Канал недоступен').waitFor();
    await failed.getByRole('button', { name: 'Действия с запланированным сообщением' }).click();
    await failed.getByText('Ошибка отправки. Можно повторить сейчас или убрать из очереди.').waitFor();
    assert.equal(await failed.getByRole('button', { name: 'Изменить текст' }).count(), 0);
    await failed.getByRole('button', { name: 'Повторить сейчас' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.getByText('Повторить отправку сейчас?').waitFor();
    await dialog.getByRole('button', { name: 'Повторить' }).click();
    await page.getByText('Сообщение повторно отправлено').waitFor();
    await failed.waitFor({ state: 'detached' });
    await view.getByText('1 сообщение').waitFor();
    const [sendNow] = await callsOf(control, 'scheduledMessageSendNow');
    assert.equal(sendNow.id, 2);
  });
});
