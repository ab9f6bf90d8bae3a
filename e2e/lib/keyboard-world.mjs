// The bot keyboards' browser test world: a shop bot's conversation with an inline and a reply keyboard, opened in
// the signed-in page.
import { keyboardConversation } from '../fake-backend/keyboards.mjs';
import { chatRecord } from '../fake-backend/messages.mjs';
import { signedInHost } from './profiles.mjs';

const PROFILE_ID = 'p-keyboards1';
export const CHAT = 'SESSION-KB-1';
export const WINDOW = '[data-qzchat-target="chat-window"]';
export const KEYBOARD = '[data-chat-message-id="2"] [data-qzchat-target="inline-keyboard"]';
export const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1280, height: 820 } },
};

export async function openChat(page, control, site, extra = {}) {
  await control.setState({
    chats: [chatRecord(CHAT, 701, { chat_name: 'Бот магазина' })],
    messages: { [CHAT]: keyboardConversation() },
    ...extra,
  });
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${CHAT}"]:not([data-chat-loading])`,
  );
  await page.locator(KEYBOARD).waitFor();
}
