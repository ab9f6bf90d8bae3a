// Writes screenshots of the quick-form mini app into e2e/artifacts/, light and dark: the form in the mini-app panel,
// the same with the required-field error, and a sent form that stays open. Needs the built page in dist-desktop/.
// Pictures to look at, not a test.
import { chatRecord } from '../fake-backend/messages.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';
import { QUICK_FORM, quickFormConversation } from '../lib/quick-form-fixtures.mjs';

const CHAT = 'SESSION-SHOT-QF';
const PANEL = '.miniAppPanel';
const FORM = {
  ...QUICK_FORM,
  fields: [
    ...QUICK_FORM.fields,
    { name: 'comment', type: 'textarea', label: 'Комментарий', rows: 3, placeholder: 'Подъезд, этаж, код домофона' },
  ],
  submit: { text: 'Рассчитать', close_after: false },
};

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotqf', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1280, height: 800 }, colorScheme: theme },
    },
    async ({ page, site, control }) => {
      await control.setState({
        chats: [chatRecord(CHAT, 493, { chat_name: 'Бот доставки' }), ...lifelikeChats()],
        messages: { [CHAT]: quickFormConversation() },
        miniAppPayloads: { 'qf-1': FORM },
      });
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.getByRole('button', { name: 'Оформить доставку' }).click();
      const panel = page.locator(PANEL);
      await panel.locator('.miniAppQuickForm').waitFor();
      await page.waitForTimeout(300);
      await page.screenshot({ path: artifactPath(`quick-form-${theme}.png`) });

      await panel.getByRole('button', { name: 'Рассчитать' }).click();
      await panel.locator('.miniAppQuickGlobalError').waitFor();
      await page.waitForTimeout(200);
      await page.screenshot({ path: artifactPath(`quick-form-error-${theme}.png`) });

      await panel.getByLabel('Имя').fill('Анна');
      await panel.getByLabel('Вес, кг').pressSequentially('3,5');
      await panel.getByLabel('Коробок').fill('2');
      await panel.getByRole('button', { name: 'Рассчитать' }).click();
      await panel.locator('.miniAppQuickSuccess').waitFor();
      await page.waitForTimeout(200);
      await page.screenshot({ path: artifactPath(`quick-form-sent-${theme}.png`) });
    },
  );
}
