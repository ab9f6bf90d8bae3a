// Writes screenshots of the help desk and the client tasks, light and dark, into e2e/artifacts/: the client's
// request list, an open request with its history, the create form from a message, the task list, the quick task
// form and its deadline sheet. Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { bubbleOf, menuOf } from '../lib/menu-fixtures.mjs';
import { DESK, deskWorld, openDeskChat, openDeskPanel, seedDesk } from '../lib/desk-fixtures.mjs';

const settle = (page) => page.waitForTimeout(400);

for (const theme of ['light', 'dark']) {
  await withWorld(deskWorld('p-shotdesk1', { width: 1360, height: 860 }), async ({ page, site, control }) => {
    await seedDesk(control);
    await page.goto(site.url);
    await page.evaluate((name) => localStorage.setItem('theme', name), theme);
    await page.reload();
    await openDeskChat(page);
    await openDeskPanel(page);
    const desk = page.locator(DESK);
    await desk.getByText('Открыто 2 из 3').waitFor();
    await settle(page);
    await page.screenshot({ path: artifactPath(`desk-list-${theme}.png`) });
    await desk.getByRole('button', { name: /Не приходит код входа/ }).click();
    await desk.getByRole('button', { name: 'Показать историю' }).click();
    await desk.getByText('Задача не заводилась').waitFor();
    await settle(page);
    await page.screenshot({ path: artifactPath(`desk-request-${theme}.png`) });
    await bubbleOf(page, 1).click({ button: 'right' });
    await menuOf(page).getByRole('menuitem', { name: 'Создать обращение' }).click();
    await desk.getByRole('form', { name: 'Новое обращение' }).waitFor();
    await settle(page);
    await page.screenshot({ path: artifactPath(`desk-form-${theme}.png`) });

    await page.getByRole('tab', { name: 'Задачи клиента' }).click();
    const tasks = page.locator('[data-qz-module="QzObjectTasks"]');
    await tasks.getByRole('button', { name: 'Перезвонить по коду входа' }).waitFor();
    await settle(page);
    await page.screenshot({ path: artifactPath(`tasks-list-${theme}.png`) });
    await tasks.getByRole('button', { name: 'Перезвонить по коду входа' }).click();
    const form = page.getByRole('form', { name: 'Задача' });
    await form.getByLabel('Название').waitFor();
    await settle(page);
    await page.screenshot({ path: artifactPath(`tasks-form-${theme}.png`) });
    await form.getByRole('button', { name: /^Дедлайн: / }).click();
    await page.getByRole('dialog', { name: 'Дедлайн' }).getByRole('button', { name: 'Без времени' }).waitFor();
    await page.waitForTimeout(800);
    await page.screenshot({ path: artifactPath(`tasks-deadline-${theme}.png`) });
  });
}
