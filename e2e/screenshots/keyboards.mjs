// Writes screenshots of bot keyboards into e2e/artifacts/, light and dark: an inline keyboard under a message with
// the reply keyboard under the composer, a callback notice, a callback alert, the staff's inline keyboard editor and
// a mini app over the chat. Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { keyboardConversation } from '../fake-backend/keyboards.mjs';
import { chatRecord } from '../fake-backend/messages.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { startMiniAppServer } from '../lib/mini-app-server.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-SHOT-KB';
const KEYBOARD = '[data-chat-message-id="2"] [data-qzchat-target="inline-keyboard"]';

const calls = async (control, name) => (await control.calls()).filter((call) => call.chatMethod === name);

async function pressCallback(page, control, label, ack) {
  const before = (await calls(control, 'message/send')).length;
  await page.locator(`${KEYBOARD} button`, { hasText: label }).click();
  for (;;) {
    const sent = await calls(control, 'message/send');
    if (sent.length > before) {
      const id = sent.at(-1).fields.meta.callback_id;
      await control.push({
        type: 'chat_callback_ack',
        session_id: CHAT,
        message: { callback_id: id, session_id: CHAT, ...ack },
      });
      return;
    }
    await page.waitForTimeout(50);
  }
}

const app = await startMiniAppServer();
try {
  for (const theme of ['light', 'dark']) {
    await withWorld(
      {
        host: (origin) => signedInHost(origin, 'p-shotkb', { title: 'Тестовый сервер' }),
        browser: { viewport: { width: 1280, height: 800 }, colorScheme: theme },
      },
      async ({ page, site, control }) => {
        await control.setState({
          chats: [chatRecord(CHAT, 491, { chat_name: 'Бот магазина' }), ...lifelikeChats()],
          messages: { [CHAT]: keyboardConversation() },
          miniApps: { 'launch-shop-1': app.url },
        });
        await page.goto(site.url);
        await page.evaluate((name) => localStorage.setItem('theme', name), theme);
        await page.reload();
        await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
        await page.locator(KEYBOARD).waitFor();
        await page.locator('[data-qzchat-target="reply-keyboard"]').waitFor();
        await page.mouse.move(5, 5);
        await page.waitForTimeout(400);
        await page.screenshot({ path: artifactPath(`keyboards-${theme}.png`) });

        await page.locator(`${KEYBOARD} button`, { hasText: 'Сайт магазина' }).hover();
        await page.waitForTimeout(200);
        await page.screenshot({
          path: artifactPath(`keyboards-link-tip-${theme}.png`),
          clip: { x: 300, y: 200, width: 980, height: 500 },
        });
        await page.mouse.move(5, 5);

        await page.locator(`${KEYBOARD} button`, { hasText: 'Сайт магазина' }).click();
        await page.getByRole('dialog').waitFor();
        await page.waitForTimeout(300);
        await page.screenshot({ path: artifactPath(`keyboards-link-question-${theme}.png`) });
        await page.getByRole('dialog').getByRole('button', { name: 'Отмена' }).click();

        await pressCallback(page, control, 'Подтвердить заказ', { text: 'Заказ №4512 подтверждён' });
        await page.locator('[data-qzchat-target="callback-toast"]').waitFor();
        await page.screenshot({ path: artifactPath(`keyboards-toast-${theme}.png`) });

        await pressCallback(page, control, 'Отменить', {
          text: 'Заказ уже передан в доставку, отменить нельзя.',
          show_alert: true,
        });
        await page.getByRole('alertdialog').waitFor();
        await page.waitForTimeout(200);
        await page.screenshot({ path: artifactPath(`keyboards-alert-${theme}.png`) });
        await page.getByRole('alertdialog').getByRole('button', { name: 'OK' }).click();
        await page.locator('[data-qzchat-target="callback-toast"]').waitFor({ state: 'detached' });

        await page.getByRole('button', { name: 'Вложения' }).click();
        await page.getByRole('menuitem', { name: 'Кнопка' }).click();
        await page.getByRole('button', { name: '+ Добавить кнопку' }).click();
        await page.getByLabel('Текст').fill('Открыть каталог');
        await page.getByLabel('Ссылка').fill('shop.example.ru/catalog');
        await page.getByRole('button', { name: 'Готово' }).click();
        await page.getByRole('button', { name: '+ Кнопка' }).click();
        await page.getByLabel('Текст').fill('Оплатить');
        await page.getByLabel('Ссылка').fill('https://pay.example.ru/4512');
        await page.getByLabel('Зелёная').check();
        await page.waitForTimeout(200);
        await page.screenshot({ path: artifactPath(`keyboards-editor-${theme}.png`) });
        await page.getByRole('button', { name: 'Готово' }).click();
        await page.waitForTimeout(200);
        await page.screenshot({ path: artifactPath(`keyboards-editor-rows-${theme}.png`) });

        await page.locator(`${KEYBOARD} button`, { hasText: 'Открыть магазин' }).click();
        await page.locator('[data-qzchat-target="mini-app"] iframe[data-loaded="true"]').waitFor();
        await page.waitForTimeout(400);
        await page.screenshot({ path: artifactPath(`keyboards-mini-app-${theme}.png`) });
      },
    );
  }
} finally {
  await app.close();
}
