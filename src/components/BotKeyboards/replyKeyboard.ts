// The reply keyboard of a chat: the newest "reply" keyboard of its messages unless a later "remove" took it
// away; its buttons, their labels and commands; the per-keyboard collapsed flag; the composer's delivery mode
// for an inline keyboard.
import { asRecord, type AnyRecord } from '../../lib/object';
import { buttonMiniAppInfo, buttonUrl, firstString } from './buttons';

export interface ReplyKeyboard {
  messageId: number;
  keyboard: AnyRecord;
}

/** Scans from the newest message: "remove" ends with none, the first non-empty "reply" keyboard wins. */
export function findReplyKeyboard(messages: AnyRecord[]): ReplyKeyboard | null {
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const keyboard = asRecord(messages[index].keyboard);
    if (!keyboard) continue;
    if (keyboard.type === 'remove') return null;
    if (
      keyboard.type === 'reply' &&
      Array.isArray(keyboard.rows) &&
      keyboard.rows.some((row) => Array.isArray(row) && row.length)
    ) {
      return { messageId: Number(messages[index].id) || 0, keyboard };
    }
  }
  return null;
}

/** Messages of several views in one list, each once, by id ascending. */
export function mergeById(lists: AnyRecord[][]): AnyRecord[] {
  const byId = new Map<number, AnyRecord>();
  for (const list of lists) for (const message of list) byId.set(Number(message.id), message);
  return Array.from(byId.entries())
    .sort((a, b) => a[0] - b[0])
    .map(([, message]) => message);
}

export const collapsedKey = (chatId: string, messageId: number) =>
  `dezavu.reply_keyboard.collapsed.${chatId}.${messageId}`;

const actionText = (button: AnyRecord) => {
  const action = asRecord(button.action) ?? {};
  return firstString(action.command, action.message, action.text, action.data, action.payload);
};

export function replyButtonLabel(button: AnyRecord): string {
  const label = firstString(button.text, button.command, button.message, actionText(button));
  if (label) return label;
  return buttonMiniAppInfo(button)?.title ?? '';
}

export const replyButtonCommand = (button: AnyRecord) =>
  firstString(button.command, button.message, actionText(button), button.text);

export type RequestKind = 'contact' | 'phone' | 'location' | null;

export function requestKindOf(button: AnyRecord): RequestKind {
  if (button.request_location === true) return 'location';
  if (button.request_phone === true) return 'phone';
  if (button.request_contact === true) return 'contact';
  return null;
}

export function isMiniAppButton(button: AnyRecord): boolean {
  if (button.mini_app || button.miniApp || button.web_app || button.webApp) return true;
  const type = firstString(asRecord(button.action)?.type).toLowerCase();
  return ['mini_app', 'miniapp', 'web_app', 'webapp'].includes(type);
}

export function replyButtonShown(button: AnyRecord): boolean {
  return !!(
    replyButtonLabel(button) ||
    replyButtonCommand(button) ||
    buttonUrl(button) ||
    requestKindOf(button) ||
    buttonMiniAppInfo(button)
  );
}

// ---- the composer's inline keyboard delivery -------------------------------------------------------------------

export type DeliveryMode = 'internal' | 'native' | 'fallback' | 'unknown';

export function keyboardDeliveryModeOf(chatData: unknown): DeliveryMode {
  const data = asRecord(chatData) ?? {};
  const meta = asRecord(data.session_meta) ?? asRecord(data.sessionMeta) ?? asRecord(data.session) ?? {};
  const session = asRecord(data.session) ?? {};
  const group = [meta.type, session.type, data.type].some((type) => type === 'group');
  const owner = asRecord(meta.transport_owner) ?? {};
  const external =
    group &&
    (owner.source === 'external_binding' ||
      !!firstString(owner.external_chat_id) ||
      Number(meta.external_group_members_count) > 0);
  if (!external) return 'internal';
  const channel = firstString(owner.channel, owner.account_channel, meta.channel, meta.provider_channel).toLowerCase();
  const provider = firstString(owner.provider, owner.account_provider, meta.provider).toLowerCase();
  if ((channel === 'telegram' || channel === 'max') && provider.includes('bot')) return 'native';
  return channel || provider ? 'fallback' : 'unknown';
}
