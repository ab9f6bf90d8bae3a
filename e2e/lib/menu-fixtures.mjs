/* global document, window */
// A conversation for the message menu, the pins bar and forwarding: a system row, a link, messages of both sides,
// and two more chats to forward into. Shared by the browser test and the screenshots.
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID, SELF_CHAT_KEY } from '../fake-backend/state.mjs';
import { seriousViolations } from './a11y.mjs';
import { signedInHost } from './profiles.mjs';

export const MENU_CHAT = 'SESSION-MENU-1';
export const TARGET_A = 'SESSION-MENU-2';
export const TARGET_B = 'SESSION-MENU-3';

const day = Date.parse('2026-03-12T08:00:00Z');
const at = (minutes) => day + minutes * 60_000;

export function menuConversation() {
  return [
    message(1, 'Анна Клиентова присоединилась к чату', { at: at(0), type: 'system' }),
    message(2, 'Здравствуйте! Инструкция по возврату: https://docs.example.org/returns', { at: at(2) }),
    message(3, 'Добрый день, Анна! Сейчас посмотрю ваш заказ.', { own: true, at: at(4) }),
    message(4, 'Заказ 48213, оформлен вчера вечером.', { at: at(5) }),
    message(5, 'Вижу заказ. Курьер привезёт его завтра с 10 до 14.', { own: true, at: at(8) }),
    message(6, 'Спасибо, буду ждать!', { at: at(9) }),
  ];
}

export function menuChats() {
  return [
    chatRecord(MENU_CHAT, 601),
    chatRecord(TARGET_A, 602, {
      users: [
        { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
        { person_id: 31, user_name: 'Борис Складов', role: 'customer', active: 1 },
      ],
    }),
    chatRecord(TARGET_B, 603, {
      users: [
        { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
        { person_id: 32, user_name: 'Вера Доставкина', role: 'customer', active: 1 },
      ],
    }),
    chatRecord(SELF_CHAT_KEY, 607, {
      chat_kind: 'favorites',
      users: [{ person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 }],
    }),
  ];
}

/** The page's clipboard, recorded: every text written to it lands in `window.copied`. */
export async function recordClipboard(context) {
  await context.addInitScript(() => {
    window.copied = [];
    const clipboard = {
      writeText: async (text) => void window.copied.push(String(text)),
      write: async () => undefined,
    };
    Object.defineProperty(window.navigator, 'clipboard', { value: clipboard, configurable: true });
  });
}

/** Opens the chat of the conversation from its list row and waits for its last message. */
export async function openMenuChat(page) {
  await page.locator(`[data-qzchat-row-key="${MENU_CHAT}"]`).click();
  await page.waitForSelector('[data-qzchat-target="chat-window"][data-chat-status="success"]');
  await page.locator('[data-message-id="6"]').waitFor();
}

export const bubbleOf = (page, id) => page.locator(`[data-message-id="${id}"] [data-qzchat-message-bubble]`);
export const menuOf = (page) => page.getByRole('menu', { name: 'Действия с сообщением' });

/** The world's page signed in, the clipboard recorded, the menu's chat open with its conversation. */
export async function startMenuWorld({ page, site, control, context }) {
  await recordClipboard(context);
  await control.setState({ chats: menuChats(), messages: { [MENU_CHAT]: menuConversation() } });
  await page.goto(site.url);
  await openMenuChat(page);
}

export const BAR = '[data-qzchat-pins-bar="true"]';

/** The signed-in world of the menu's tests, for a profile id of its own. */
export const menuWorld = (profileId) => ({
  host: (origin) => signedInHost(origin, profileId),
  browser: { viewport: { width: 1280, height: 860 } },
});

export async function closeMenu(page) {
  await page.keyboard.press('Escape');
  await menuOf(page).waitFor({ state: 'detached' });
}

/** axe's findings once the overlays' opening motion is over (a half-faded menu reads as low contrast). */
export async function findings(page) {
  await page.waitForFunction(() => document.getAnimations().every((animation) => animation.playState !== 'running'));
  return seriousViolations(page);
}
