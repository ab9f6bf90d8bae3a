// The help desk and the client tasks in both themes: no serious accessibility findings (contrast included) in the
// request list, an open request, the create form, the task list and the quick task form.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { seriousViolations } from '../lib/a11y.mjs';
import { withWorld } from '../lib/harness.mjs';
import { DESK, deskWorld, openDeskChat, openDeskPanel, seedDesk } from '../lib/desk-fixtures.mjs';

const TASKS = '[data-qz-module="QzObjectTasks"]';

for (const theme of ['light', 'dark']) {
  test(`help desk and client tasks, ${theme}: no serious accessibility findings`, async () => {
    await withWorld(deskWorld(`p-deskth${theme === 'light' ? 'l' : 'd'}01`), async ({ page, control, site }) => {
      await seedDesk(control);
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await openDeskChat(page);
      await openDeskPanel(page);
      const desk = page.locator(DESK);
      await desk.getByText('Открыто 2 из 3').waitFor();
      assert.deepEqual(await seriousViolations(page, DESK), [], 'request list');
      await desk.getByRole('button', { name: /Не приходит код входа/ }).click();
      await desk.getByRole('button', { name: 'Показать историю' }).click();
      await desk.getByText('Задача не заводилась').waitFor();
      assert.deepEqual(await seriousViolations(page, DESK), [], 'request');
      await desk.getByRole('button', { name: 'Все обращения клиента' }).click();
      await desk.getByRole('button', { name: 'Новое обращение' }).click();
      await desk.getByRole('form', { name: 'Новое обращение' }).waitFor();
      assert.deepEqual(await seriousViolations(page, DESK), [], 'create form');

      await page.getByRole('tab', { name: 'Задачи клиента' }).click();
      const tasks = page.locator(TASKS);
      await tasks.getByRole('button', { name: 'Перезвонить по коду входа' }).waitFor();
      assert.deepEqual(await seriousViolations(page, TASKS), [], 'task list');
      await tasks.getByRole('button', { name: 'Перезвонить по коду входа' }).click();
      await page.getByRole('form', { name: 'Задача' }).getByLabel('Название').waitFor();
      assert.deepEqual(await seriousViolations(page, '.qz-task-popover'), [], 'task form');
    });
  });
}
