// What a bubble shows, decided from the message record and the chat: side, captions, flags and widths.
import {
  channelPairOf,
  forwardedFromOf,
  rawSenderActorOf,
  saysOwnAsText,
  senderActorNameOf,
} from '../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../api/records';
import { flagOn, pluralRu, trimmedString } from '../../lib/values';
import { dateTimeLabel } from './timelineModel';

export const BUBBLE_TEXTS = {
  menuButton: 'Действия с сообщением',
  sendFailed: 'Не удалось отправить сообщение',
  retrySend: 'Повторить',
  removeFailed: 'Удалить',
  edited: 'изменено',
  editedAria: 'Сообщение отредактировано',
  editedTitle: 'Изменено',
  forwarded: 'Переслано',
  forwardedFrom: (name: string) => `Переслано от ${name}`,
  operatorTitle: (name: string) => `Оператор: ${name}`,
  sentAsBot: (name: string) => `Отправлено вами от имени ${name}`,
  sentThroughBot: 'Отправлено вами через бота',
  botWithOperator: (name: string) => `Бот · оператор: ${name}`,
  bot: 'Бот',
  fromChannel: (label: string, name: string) => (name ? `Из ${label} · ${name}` : `Из ${label}`),
  channel: 'канала',
  deleteTitle: 'Удалить сообщение?',
  deleteExternalTitle:
    'Удалить сообщение во внешнем канале? Если мессенджер не подтвердит удаление, в чат-виджете оно не будет удалено.',
  deleteConfirm: 'Удалить',
  deleteCancel: 'Отмена',
  selectMessage: 'Выбрать сообщение',
  unselectMessage: 'Снять сообщение из выбора',
  comments: 'Комментарии',
  openComments: 'Открыть комментарии',
} as const;

export { flagOn as isFlagSet };

export interface BubbleContext {
  isStaff: boolean;
  ownBotSelfDialog: boolean;
  groupChat: boolean;
}

export function isGroupChat(meta: unknown): boolean {
  const record = asRecord(meta) ?? {};
  return (
    record.type === 'group' || record.conversation_kind === 'group' || record.conversation_kind === 'external_group'
  );
}

/** Own side: the user's own messages; for staff (outside the own bot self-dialog) every outgoing message too. */
export function isOwnSide(message: AnyRecord, context: BubbleContext): boolean {
  if (saysOwnAsText(message)) return true;
  if (!context.isStaff || context.ownBotSelfDialog) return false;
  return message.direction === 'out' || rawSenderActorOf(message)?.kind === 'bot';
}

const EMOJI_SEQUENCE =
  /(?:[0-9#*]\uFE0F?\u20E3|\p{Regional_Indicator}{2}|\p{Extended_Pictographic}\uFE0F?\p{Emoji_Modifier}?(?:\u200D\p{Extended_Pictographic}\uFE0F?\p{Emoji_Modifier}?)*)/gu;
const TAG_SEQUENCE = /[\u{E0020}-\u{E007E}]+\u{E007F}/gu;

/** One to three emoji sequences and nothing else. */
export function isEmojiOnlyText(value: unknown): boolean {
  const trimmed = trimmedString(value);
  if (!trimmed) return false;
  const withoutTags = trimmed.replace(TAG_SEQUENCE, '');
  const found = withoutTags.match(EMOJI_SEQUENCE) ?? [];
  if (found.length < 1 || found.length > 3) return false;
  return withoutTags.replace(EMOJI_SEQUENCE, '').replace(/\s/g, '') === '';
}

function files(message: AnyRecord): AnyRecord[] {
  return Array.isArray(message.files) ? (message.files.map(asRecord).filter(Boolean) as AnyRecord[]) : [];
}

export function hasVisualMedia(message: AnyRecord): boolean {
  return files(message).some((file) => {
    if (file.type !== 'img') return false;
    const url = trimmedString(file.url);
    if (file.storage_mode === 'lan_share' || url.startsWith('dezavu-lan://')) return false;
    return ['small', 'medium', 'large', 'url'].some((key) => trimmedString(file[key]) !== '');
  });
}

export function hasRich(message: AnyRecord): boolean {
  const rich = asRecord(message.rich);
  return rich?.schema === 'qz.rich_message.v1' && Array.isArray(rich.blocks) && rich.blocks.length > 0;
}

function keyboardRows(message: AnyRecord): unknown[][] {
  const keyboard = asRecord(message.keyboard);
  const rows = Array.isArray(keyboard?.rows) ? keyboard.rows : [];
  return rows.filter((row): row is unknown[] => Array.isArray(row) && row.length > 0);
}

function entities(message: AnyRecord): unknown[] {
  return Array.isArray(message.entities) ? message.entities : [];
}

export function hasContent(message: AnyRecord): boolean {
  return (
    trimmedString(message.text) !== '' ||
    Boolean(message.replyTo) ||
    hasRich(message) ||
    keyboardRows(message).length > 0 ||
    entities(message).length > 0
  );
}

export function isEmojiOnly(message: AnyRecord): boolean {
  return isEmojiOnlyText(message.text) && files(message).length === 0 && !message.replyTo;
}

/** Callback presses are shown elsewhere: they get no bubble. */
export function isHiddenMessage(message: AnyRecord): boolean {
  if (message.message_kind === 'callback') return true;
  const meta = asRecord(message.meta) ?? {};
  const own = saysOwnAsText(message);
  return own && !trimmedString(message.text) && files(message).length === 0 && meta.callback_data !== undefined;
}

export function isEdited(message: AnyRecord): boolean {
  if (!(message.isEdited || trimmedString(message.editedAt))) return false;
  const meta = asRecord(message.meta) ?? {};
  const stage = asRecord(meta.call_transcription)?.stage;
  if (stage === 'recording' || stage === 'live')
    return Boolean(meta.edited_by_person_id || trimmedString(meta.edited_by_name));
  return true;
}

export interface EditMark {
  label: string;
  title: string;
}

export function editMark(message: AnyRecord, isStaff: boolean): EditMark | null {
  if (!isEdited(message)) return null;
  const meta = asRecord(message.meta) ?? {};
  const editor = trimmedString(meta.edited_by_name);
  const shownEditor = isStaff && editor && editor !== trimmedString(message.userName) ? editor : '';
  const when = dateTimeLabel(message.editedAt);
  const title = when ? `${BUBBLE_TEXTS.editedTitle}: ${when}` : BUBBLE_TEXTS.editedTitle;
  return {
    label: shownEditor ? `${BUBBLE_TEXTS.edited} · ${shownEditor}` : BUBBLE_TEXTS.edited,
    title: shownEditor ? `${title} · ${shownEditor}` : title,
  };
}

export function actorCaption(message: AnyRecord, context: BubbleContext, own: boolean, groupStart: boolean): string {
  const actor = rawSenderActorOf(message);
  if (!actor) return '';
  const name = senderActorNameOf(actor);
  if (actor.kind === 'bot') {
    if (saysOwnAsText(message)) {
      return name ? BUBBLE_TEXTS.sentAsBot(name) : BUBBLE_TEXTS.sentThroughBot;
    }
    if (!context.isStaff) return '';
    const operator = trimmedString(asRecord(actor.operator)?.name);
    return operator ? BUBBLE_TEXTS.botWithOperator(operator) : BUBBLE_TEXTS.bot;
  }
  if (actor.kind === 'channel' && context.isStaff && groupStart) {
    void own;
    return BUBBLE_TEXTS.fromChannel(trimmedString(actor.label) || BUBBLE_TEXTS.channel, trimmedString(actor.name));
  }
  return '';
}

export function forwardedCaption(message: AnyRecord): string {
  const forwarded = forwardedFromOf(message);
  if (!forwarded) return '';
  const { name } = forwarded;
  return name ? BUBBLE_TEXTS.forwardedFrom(name) : BUBBLE_TEXTS.forwarded;
}

export interface OperatorSignature {
  name: string;
  avatar: string;
}

export function operatorSignature(message: AnyRecord): OperatorSignature | null {
  const meta = asRecord(message.meta) ?? {};
  const flag = meta.visible_operator_signature;
  if (!(flag === true || flag === 1 || flag === '1' || flag === 'true')) return null;
  const name = trimmedString(meta.visible_operator_signature_name);
  return name ? { name, avatar: trimmedString(meta.visible_operator_signature_avatar) } : null;
}

// ---- delete confirmation --------------------------------------------------------------------------------------

const WIDGET_PROVIDERS = new Set(['dezavu', 'site', 'widget', '']);

function isWidget(pair: { channel: string; provider: string }): boolean {
  if (pair.channel === 'web' && WIDGET_PROVIDERS.has(pair.provider)) return true;
  return pair.provider === 'dezavu' || pair.provider === 'site' || pair.provider === 'widget';
}

/** Whether the message went through a channel other than the web widget. */
export function wentThroughExternalChannel(message: AnyRecord): boolean {
  const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? (value as unknown[]) : []);
  const entries: unknown[] = [...listOf(message.channels), ...listOf(message.delivery), message.incoming];
  return entries.some((entry) => {
    const pair = channelPairOf(entry);
    return pair !== null && !isWidget(pair);
  });
}

export function deleteConfirmTitle(message: AnyRecord): string {
  return wentThroughExternalChannel(message) ? BUBBLE_TEXTS.deleteExternalTitle : BUBBLE_TEXTS.deleteTitle;
}

// ---- widths ---------------------------------------------------------------------------------------------------

/** Estimated text width of a button label. */
export function textWidth(label: string): number {
  let width = 0;
  for (const char of label) {
    if (char === ' ') width += 4;
    else if (/\d/.test(char)) width += 8;
    else if (/[A-ZА-ЯЁ]/.test(char)) width += 10;
    else if (/[a-zа-яё]/.test(char)) width += 8;
    else if (/\p{Extended_Pictographic}/u.test(char)) width += 16;
    else width += 9;
  }
  return Math.ceil(width);
}

export function buttonLabel(button: unknown): string {
  const record = asRecord(button) ?? {};
  const action = asRecord(record.action) ?? {};
  for (const value of [
    record.text,
    record.label,
    record.title,
    action.text,
    action.label,
    action.title,
    record.command,
    action.command,
    record.message,
    action.message,
  ]) {
    const label = trimmedString(value);
    if (label) return label;
  }
  return 'Кнопка';
}

export function keyboardWidth(keyboard: unknown): number {
  const rows = Array.isArray(asRecord(keyboard)?.rows) ? (asRecord(keyboard)!.rows as unknown[]) : [];
  let widest = 0;
  for (const row of rows) {
    if (!Array.isArray(row) || row.length === 0) continue;
    const minimum = row.length >= 5 ? 64 : row.length === 4 ? 96 : row.length === 3 ? 112 : 96;
    const button = Math.max(...row.map((entry) => Math.max(minimum, textWidth(buttonLabel(entry)) + 36)));
    widest = Math.max(widest, button * row.length + 3 * (row.length - 1));
  }
  return widest > 0 ? Math.ceil(widest + 24 + 24) : 0;
}

/** The bubble's minimum width in px (before the container cap), or 0 for none. */
export function minimumBubbleWidth(input: { commentsWidth: number; keyboard: unknown; callCard: boolean }): number {
  const width = Math.max(input.commentsWidth, keyboardWidth(input.keyboard), input.callCard ? 360 : 0);
  return Math.min(width, 560);
}

/** "комментарий" in the form for n. */
export function commentsWord(count: number): string {
  return pluralRu(count, ['комментарий', 'комментария', 'комментариев']);
}

/** Whether a message may start selection mode. */
export function isSelectable(message: AnyRecord): boolean {
  const id = Number(message.id);
  if (!(id > 0)) return false;
  if (message.type === 'suggested' || message.type === 'system') return false;
  if (message.message_kind === 'callback') return false;
  return !flagOn(message.is_comment);
}
