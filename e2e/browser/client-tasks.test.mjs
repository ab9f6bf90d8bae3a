// The client tasks module against the fake backend: the client's tasks, a task made from the quick form linked to
// the client with where it was made (without the page address's query), and an edit that offers no clearing of a
// deadline the server would keep.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { CLIENT_OBJECT, deskWorld, openDeskChat, openDeskPanel, seedDesk } from '../lib/desk-fixtures.mjs';

const PANEL = '[data-qz-module="QzObjectTasks"]';
const callsTo = async (control, path) => (await control.calls()).filter((call) => call.path === path);
const bodyOf = ({ fields: { qz_session: _session, ...body } }) => body;

test('the client tasks list and a task created from the quick form', async () => {
  await withWorld(deskWorld('p-tasks0001'), async ({ page, control, site }) => {
    await seedDesk(control);
    await page.goto(site.url);
    await openDeskChat(page);
    await openDeskPanel(page, 'Задачи клиента');
    const panel = page.locator(PANEL);
    await panel.getByRole('heading', { name: 'Анна Клиентова' }).waitFor();
    await panel.getByRole('button', { name: 'Перезвонить по коду входа' }).waitFor();
    assert.equal(await panel.locator('.qz-task-card').count(), 2, 'only QZ_TASK objects are listed');
    await panel.getByText('Нет дедлайна').waitFor({ state: 'detached' });

    // Make the page address carry a query and a fragment: the task keeps origin and path only.
    await page.evaluate(() => window.history.replaceState(null, '', `${window.location.pathname}?token=secret#x`));
    await panel.getByRole('button', { name: 'Создать задачу' }).click();
    const form = page.getByRole('form', { name: 'Новая задача' });
    await form.waitFor();
    await form.getByRole('button', { name: 'Входящие · Поддержка' }).waitFor();
    await form.getByRole('button', { name: 'Создать' }).click();
    await form.getByText('Укажите название задачи').waitFor();
    await form.getByLabel('Название').fill('Отправить инструкцию');
    await form.getByLabel('Описание').fill('Про вход по коду');
    await form.getByRole('button', { name: 'Создать' }).click();
    await form.waitFor({ state: 'detached' });
    await panel.getByRole('button', { name: 'Отправить инструкцию' }).waitFor();

    const [create] = (await callsTo(control, '/api/TaskBoardQuickTask/create')).map(bodyOf);
    const pageUrl = new URL(page.url());
    assert.deepEqual(create, {
      name: 'Отправить инструкцию',
      text: 'Про вход по коду',
      column_id: 11,
      context: {
        source_url: `${pageUrl.protocol}//${pageUrl.host}${pageUrl.pathname}`,
        source_title: await page.title(),
        person_id: 21,
      },
      objects: [CLIENT_OBJECT],
    });
    assert.ok(!create.context.source_url.includes('secret'));
    await eventually(async () => assert.equal((await callsTo(control, '/api/TaskObjects/listByPerson')).length, 2));
  });
});

test('an edit of a task with a deadline offers no clearing; a new deadline is sent', async () => {
  await withWorld(deskWorld('p-tasks0002'), async ({ page, control, site }) => {
    await seedDesk(control);
    await page.goto(site.url);
    await openDeskChat(page);
    await openDeskPanel(page, 'Задачи клиента');
    await page.locator(PANEL).getByRole('button', { name: 'Перезвонить по коду входа' }).click();
    const form = page.getByRole('form', { name: 'Задача' });
    await form.getByLabel('Название').waitFor();
    assert.equal(await form.getByLabel('Название').inputValue(), 'Перезвонить по коду входа');
    await form.getByRole('button', { name: /^Дедлайн: / }).click();
    const sheet = page.getByRole('dialog', { name: 'Дедлайн' });
    await sheet.getByRole('button', { name: 'Без времени' }).waitFor();
    assert.equal(await sheet.getByRole('button', { name: 'Очистить дедлайн' }).count(), 0);
    await sheet.getByText('Очистить это поле здесь нельзя').waitFor();
    // The sheet's own buttons never submit the form under it.
    await sheet.getByRole('button', { name: 'Без времени' }).click();
    await sheet.getByRole('button', { name: '16:30' }).click();
    await sheet.getByRole('button', { name: 'Закрыть' }).click();
    await form.getByRole('button', { name: 'Сохранить' }).click();
    await form.waitFor({ state: 'detached' });
    const [save] = (await callsTo(control, '/api/TaskBoardQuickTask/save')).map(bodyOf);
    assert.equal(save.task_id, 501);
    assert.equal(new Date(save.end_date).getMinutes(), 30);
    assert.deepEqual(save.tags, [{ tag: 'клиент', color: 'blue' }]);
    assert.equal(save.priority_id, 2);
  });
});

test('a file uploaded into a new task and removed again leaves its upload group before the task is made', async () => {
  await withWorld(deskWorld('p-tasks0003'), async ({ page, control, site }) => {
    await seedDesk(control);
    await page.goto(site.url);
    await openDeskChat(page);
    await openDeskPanel(page, 'Задачи клиента');
    await page.locator(PANEL).getByRole('button', { name: 'Создать задачу' }).click();
    const form = page.getByRole('form', { name: 'Новая задача' });
    await form.getByLabel('Название').fill('С файлами');
    const chooser = page.waitForEvent('filechooser');
    await form.getByRole('button', { name: 'Загрузить файлы' }).click();
    await (
      await chooser
    ).setFiles([
      { name: 'заметка.txt', mimeType: 'text/plain', buffer: Buffer.from('текст') },
      { name: 'лишний.txt', mimeType: 'text/plain', buffer: Buffer.from('лишнее') },
    ]);
    await form.getByRole('button', { name: 'лишний.txt' }).click();
    const sheet = page.getByRole('dialog', { name: 'лишний.txt' });
    await sheet.getByRole('button', { name: 'Удалить файл' }).click();
    await sheet.waitFor({ state: 'detached' });
    assert.equal(await form.getByRole('button', { name: 'лишний.txt' }).count(), 0);
    await form.getByRole('button', { name: 'заметка.txt' }).waitFor();
    await form.getByRole('button', { name: 'Создать' }).click();
    await form.waitFor({ state: 'detached' });

    const [upload] = await callsTo(control, '/api/files/load');
    const [removal] = (await callsTo(control, '/api/files/delete')).map(bodyOf);
    const [create] = (await callsTo(control, '/api/TaskBoardQuickTask/create')).map(bodyOf);
    assert.ok(upload, 'one upload call for the batch');
    assert.equal(removal.gid, create.files_gid);
    assert.match(String(removal.file), /лишний|\/api\/files\//);
    assert.ok(create.files_gid > 0);
  });
});
