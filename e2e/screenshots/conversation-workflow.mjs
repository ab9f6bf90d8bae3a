// Writes screenshots of the "Диалог" side panel, light and dark, into e2e/artifacts/: the form with a planned
// step, a conversation waiting for colleagues (the mandatory step with its reason), and a resolved one with a
// remaining step. Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';
import { workflowRecord } from '../lib/workflow-fixtures.mjs';

const CHAT = 'SESSION-SHOT-FLOW1';
const PANEL = '[data-qz-module="QzConversationWorkflow"]';

const planned = workflowRecord(3, 'Клиент ждёт расчёт по двум позициям', {
  workflow: {
    state: 'open',
    assigneeUserId: 7,
    note: 'Клиент ждёт расчёт по двум позициям',
    revision: 3,
    anchorCustomerMessageId: 1,
    autoReopened: true,
  },
  nextAction: {
    status: 'planned',
    actionType: 'send_materials',
    title: 'Отправить расчёт',
    details: 'Приложить прайс и условия доставки',
    dueAt: '2026-03-16T09:30:00Z',
    assigneeUserId: 8,
  },
  outcomes: [
    { code: 'resolved', label: 'Вопрос решён', suppressesFollowUp: true },
    { code: 'callback', label: 'Обещали перезвонить', requiresNextAction: true, suggestedActionType: 'callback' },
    { code: 'other', label: 'Другое' },
  ],
});

const settle = (page) => page.waitForTimeout(400);

async function choose(panel, page, label, option) {
  await panel.getByRole('button', { name: label, exact: true }).click();
  await page.getByRole('option', { name: option }).click();
}

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotflow1', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1360, height: 1000 } },
    },
    async ({ page, site, control }) => {
      await control.setState({
        modules: [{ name: 'QzConversationWorkflow' }],
        chats: [chatRecord(CHAT, 992)],
        messages: { [CHAT]: [message(12, 'Добрый день! Когда пришлёте расчёт?')] },
        conversationWorkflows: { [CHAT]: planned },
      });
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.getByRole('button', { name: 'Открыть правую панель' }).click();
      const panel = page.locator(PANEL);
      await panel.getByRole('button', { name: 'Сохранить' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`workflow-panel-${theme}.png`) });
      await panel.screenshot({ path: artifactPath(`workflow-panel-full-${theme}.png`) });
      await choose(panel, page, 'Состояние', 'Ждём своих');
      await settle(page);
      await panel.screenshot({ path: artifactPath(`workflow-panel-waiting-${theme}.png`) });
      await choose(panel, page, 'Состояние', 'Решён');
      await choose(panel, page, 'Результат обращения', 'Другое');
      await panel.getByRole('checkbox', { name: 'Запланировать шаг со сроком' }).uncheck();
      await settle(page);
      await panel.screenshot({ path: artifactPath(`workflow-panel-resolved-${theme}.png`) });
    },
  );
}
