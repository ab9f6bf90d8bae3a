// Writes screenshots of the message menu, the selection header, the pinned-messages bar (with its list) and the chat list picking chats
// to forward to, light and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { artifactPath, withWorld } from '../lib/harness.mjs';
import {
  bubbleOf,
  MENU_CHAT,
  menuChats,
  menuConversation,
  menuOf,
  openMenuChat,
  TARGET_A,
} from '../lib/menu-fixtures.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const world = (origin) => signedInHost(origin, 'p-shotmenu1', { title: 'Тестовый сервер' });

// Fonts loaded, the overlays' opening motion over, two frames drawn.
const settled = async (page) => {
  await page
    .waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'), null, {
      timeout: 2000,
    })
    .catch(() => undefined);
  await page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );
};

// Three pinned messages of the conversation, oldest first as the backend keeps them.
const pins = menuConversation()
  .filter((message) => [2, 4, 5].includes(message.id))
  .map((message, index) => ({
    pin_id: 900 + index,
    message_id: message.id,
    chat_message_id: message.id,
    session_id: MENU_CHAT,
    preview: message.text,
    date: message.date,
  }));

const written = [];
const shoot = async (page, name) => {
  await settled(page);
  const file = artifactPath(name);
  await page.screenshot({ path: file });
  written.push(file);
};

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } } },
    async ({ page, site, control }) => {
      await control.setState({
        chats: menuChats(),
        messages: { [MENU_CHAT]: menuConversation() },
        pins: { [MENU_CHAT]: pins },
      });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await openMenuChat(page);
      await page.locator('[data-qzchat-pins-bar="true"]').waitFor();
      await shoot(page, `pins-bar-${mode}.png`);

      await page.getByRole('button', { name: 'Показать все закреплённые сообщения' }).click();
      await page.locator('[data-qzchat-pins-list="true"]').waitFor();
      await shoot(page, `pins-list-${mode}.png`);
      await page.keyboard.press('Escape');

      const link = bubbleOf(page, 2).locator('a.qz-chat-link');
      await link.click({ button: 'right' });
      await menuOf(page).waitFor();
      await shoot(page, `message-menu-link-${mode}.png`);
      await page.keyboard.press('Escape');

      await bubbleOf(page, 5).locator('.qz-msg-text').hover();
      await bubbleOf(page, 5).getByRole('button', { name: 'Действия с сообщением' }).click();
      await menuOf(page).waitFor();
      await shoot(page, `message-menu-${mode}.png`);
      await page.keyboard.press('Escape');

      await bubbleOf(page, 5).click({ button: 'right' });
      await menuOf(page).getByRole('menuitem', { name: 'Выбрать', exact: true }).click();
      await bubbleOf(page, 3).click();
      await page.locator('[data-qzchat-selection-header="true"]').getByText('ПЕРЕСЛАТЬ 2').waitFor();
      await page.mouse.move(900, 500);
      await shoot(page, `selection-bar-${mode}.png`);
      await page.keyboard.press('Escape');

      await page.evaluate(
        (chat) =>
          window.dispatchEvent(
            new CustomEvent('dezavu:forward:start', {
              detail: { source_session_id: chat, source_message_ids: [4, 5], preview: '2 сообщения' },
            }),
          ),
        MENU_CHAT,
      );
      await page.locator(`[data-qzchat-row-key="${TARGET_A}"]`).click();
      await page.getByText('Выбрано: 1').waitFor();
      await page.mouse.move(900, 300);
      await shoot(page, `forward-picker-${mode}.png`);
    },
  );
}

console.log(written.join('\n'));
