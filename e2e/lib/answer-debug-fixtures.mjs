// A conversation with an agent's answer (message 812, whose chat message id is 0) and the backend's trace of it,
// shared by the answer debug browser test and its screenshots.
import { agentArtifacts, agentTrace } from '../fake-backend/answer-debug.mjs';
import { chatRecord, message } from '../fake-backend/messages.mjs';

export const DEBUG_CHAT = 'SESSION-DEBUG-1';
export const ANSWER_ID = 812;

const day = Date.parse('2026-03-12T08:00:00Z');
const BOT = { person_id: 90, name: 'Агент поддержки', avatar: '' };

export function debugConversation() {
  return [
    message(810, 'Когда привезут заказ 48213?', { at: day }),
    message(ANSWER_ID, 'Курьер привезёт заказ завтра с 10 до 14. Статус заказа: в пути.', {
      at: day + 60_000,
      from: BOT,
      chat_message_id: 0,
      sender_actor: { kind: 'agent', label: 'Агент', bot_service_code: 'support_agent' },
    }),
  ];
}

/** The backend state: the chat, its messages and the trace (an empty trace first, then the run with events). */
export function debugState() {
  return {
    chats: [chatRecord(DEBUG_CHAT, 801)],
    messages: { [DEBUG_CHAT]: debugConversation() },
    traceByMessage: {
      [ANSWER_ID]: { traces: [{ trace_id: 'tr-empty', events: [] }, agentTrace()], runs: [7002] },
    },
    traceRuns: {
      7001: [agentTrace()],
      7002: [agentTrace({ runId: 7002, traceId: 'tr-7002', operator: false })],
    },
    traceArtifacts: agentArtifacts(),
  };
}

export async function openDebugChat(page) {
  await page.locator(`[data-qzchat-row-key="${DEBUG_CHAT}"]`).click();
  await page.waitForSelector('[data-qzchat-target="chat-window"][data-chat-status="success"]');
  await page.locator(`[data-message-id="${ANSWER_ID}"]`).waitFor();
}

export const debugBubble = (page, id = ANSWER_ID) =>
  page.locator(`[data-message-id="${id}"] [data-qzchat-message-bubble]`);
export const debugDrawer = (page) => page.getByRole('dialog', { name: 'Отладка ответа бота' });
