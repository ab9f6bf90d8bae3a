// Writes screenshots of the chat window's header, its actions menu and the in-chat search with its result panel,
// light and dark, into e2e/artifacts/. Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { chatRecord, conversation } from '../fake-backend/messages.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-SHOT-HEAD';

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shothead1', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1280, height: 800 } },
    },
    async ({ page, site, control }) => {
      const bot = { bot_service_code: 'support', effective_mode: 'suggested', session_id: CHAT };
      await control.setState({
        chats: [chatRecord(CHAT, 471, { bot_runtime: bot }), ...lifelikeChats()],
        messages: { [CHAT]: conversation() },
      });
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.locator('.qz-chat-header').waitFor();
      await page.getByRole('button', { name: 'chat-actions' }).click();
      await page.getByRole('menu').waitFor();
      await page.screenshot({ path: artifactPath(`chat-header-menu-${theme}.png`) });
      await page.keyboard.press('Escape');
      await page.getByRole('button', { name: 'Режим бота в этом диалоге' }).click();
      await page.getByRole('menu').waitFor();
      await page.screenshot({ path: artifactPath(`chat-header-bot-${theme}.png`) });
      await page.keyboard.press('Escape');
      await page.getByRole('button', { name: 'Поиск в чате' }).click();
      await page.getByRole('searchbox', { name: 'Поиск в чате' }).fill('адрес');
      const counter = page.locator('button[aria-label="Список найденных сообщений"]');
      await page.waitForFunction(() => !document.querySelector('.qz-chat-search__spin'));
      await counter.click();
      await page.waitForTimeout(300);
      await page.screenshot({ path: artifactPath(`chat-search-${theme}.png`) });
    },
  );
}
