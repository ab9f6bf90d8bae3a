// The pinned-messages bar's records: one pin of a pins list, the pins payload of an answer or frame (in any of the
// places the backend puts it) with its items, count and current pin, the action a refresh names, and what a
// realtime pin frame says about its type and chat.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPositiveWhole, parseFlag, scalarText } from '../../lib/values';

export const PIN_TEXTS = {
  attachment: 'Вложение',
  message: 'Сообщение',
} as const;

export interface PinnedMessage {
  pinId: number;
  id: number;
  messageId: number;
  chatMessageId?: number;
  sessionId: string;
  sessionPk?: unknown;
  orderNo?: unknown;
  pinnedAt?: unknown;
  preview: string;
  text: string;
  from: unknown;
  date: unknown;
  messageCreatedAt: unknown;
  chatMessageCreatedAt: unknown;
  messageSortAt: unknown;
  /** The sort time in ms; NaN when unknown. */
  messageTimeMs: number;
  hasFiles: boolean;
  filesCount: number;
  thumbUrl: string;
  thumbIsImage: boolean;
  raw: AnyRecord;
}

const DOCUMENT_THUMB = /\.(pdf|docx?|xlsx?|zip|rar|7z|txt|csv)$/i;

function present(...values: unknown[]): unknown {
  return values.find((value) => value !== undefined && value !== null && value !== '');
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : typeof value === 'number' ? String(value) : '';
}

const HAS_ZONE = /(Z|[+-]\d\d:?\d\d)$/i;
const DATE_TIME = /^\d{4}-\d\d-\d\dT\d\d:\d\d/;

/**
 * A date text of the backend in ms; NaN when it does not read. A blank between date and time counts as "T"; a
 * date-time without a zone is UTC, as the backend writes its times.
 */
export function pinTimeMs(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : NaN;
  const given = text(value).trim();
  if (!given) return NaN;
  const iso = given.includes('T') ? given : given.replace(' ', 'T');
  return Date.parse(DATE_TIME.test(iso) && !HAS_ZONE.test(iso) ? `${iso}Z` : iso);
}

function thumbIsImageOf(record: AnyRecord, thumbUrl: string): boolean {
  const flag = present(record.thumbnail_is_image, record.thumb_is_image);
  if (flag !== undefined) return parseFlag(flag);
  if (!thumbUrl) return false;
  const path = thumbUrl.split(/[?#]/, 1)[0];
  return !DOCUMENT_THUMB.test(path);
}

/** One pin of a pins list; null for a record that names no message. */
export function pinnedMessageOf(value: unknown, chatSession: string): PinnedMessage | null {
  const record = asRecord(value);
  if (!record) return null;
  const messageId = firstPositiveWhole(record.message_id, record.channels_message_id);
  if (messageId === undefined) return null;
  const pinId = firstPositiveWhole(present(record.pin_id, record.id)) ?? 0;
  const filesCount = Number(record.files_count);
  const hasFiles = parseFlag(record.has_files) || (Number.isFinite(filesCount) && filesCount > 0);
  const previewText = text(present(record.preview, record.text));
  const messageCreatedAt = present(record.message_created_at, record.messageCreatedAt);
  const chatMessageCreatedAt = present(record.chat_message_created_at, record.chatMessageCreatedAt);
  const messageSortAt = present(
    record.message_sort_at,
    record.messageSortAt,
    record.date,
    messageCreatedAt,
    chatMessageCreatedAt,
  );
  const thumbUrl = text(present(record.thumbnail_url, record.thumb_url)).trim();
  const pin: PinnedMessage = {
    pinId,
    id: pinId,
    messageId,
    sessionId: scalarText(present(record.session_id, record.session_key)) || chatSession,
    preview: previewText || (hasFiles ? PIN_TEXTS.attachment : PIN_TEXTS.message),
    text: text(record.text),
    from: record.from,
    date: record.date,
    messageCreatedAt,
    chatMessageCreatedAt,
    messageSortAt,
    messageTimeMs: pinTimeMs(messageSortAt),
    hasFiles,
    filesCount: Number.isFinite(filesCount) && filesCount > 0 ? filesCount : 0,
    thumbUrl,
    thumbIsImage: thumbIsImageOf(record, thumbUrl),
    raw: record,
  };
  const chatMessageId = firstPositiveWhole(record.chat_message_id);
  if (chatMessageId !== undefined) pin.chatMessageId = chatMessageId;
  if (present(record.session_pk) !== undefined) pin.sessionPk = record.session_pk;
  if (present(record.order_no) !== undefined) pin.orderNo = record.order_no;
  if (present(record.pinned_at) !== undefined) pin.pinnedAt = record.pinned_at;
  return pin;
}

const PAYLOAD_FIELDS = ['current', 'items', 'pin', 'count', 'session_id'];

/** The pins payload: the first record among the nested `data`, `data`, the message's nested data and the answer. */
export function pinsPayloadOf(answer: unknown): AnyRecord {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data);
  const message = asRecord(root.message);
  const messageData = asRecord(message?.data);
  const candidates = [asRecord(data?.data), data, asRecord(messageData?.data), messageData, message, root];
  return candidates.find((record) => record && PAYLOAD_FIELDS.some((name) => name in record)) ?? root;
}

export interface PinsPayloadState {
  sessionId: string;
  items: PinnedMessage[];
  /** The payload's own count when it gives one (a number of at least 0). */
  givenCount: number | undefined;
  count: number;
  current: PinnedMessage | null;
  currentIndex: number;
}

function pinList(value: unknown, chatSession: string): PinnedMessage[] {
  const list = Array.isArray(value) ? value : asRecord(value) ? [value] : [];
  return list.map((entry) => pinnedMessageOf(entry, chatSession)).filter((pin): pin is PinnedMessage => !!pin);
}

/** What a pins payload says: its items (else its current pin, else its pin), count and current pin. */
export function pinsPayloadStateOf(payload: AnyRecord, chatSession: string): PinsPayloadState {
  const sessionId = scalarText(present(payload.session_id, payload.session_key)) || chatSession;
  const listed = Array.isArray(payload.items) ? payload.items : (payload.current ?? payload.pin);
  const items = pinList(listed, sessionId);
  const rawCount = payload.count;
  const givenCount = typeof rawCount === 'number' && Number.isFinite(rawCount) && rawCount >= 0 ? rawCount : undefined;
  const count = givenCount ?? items.length;
  const current =
    count > 0
      ? (items[0] ?? pinnedMessageOf(payload.current, sessionId) ?? pinnedMessageOf(payload.pin, sessionId))
      : null;
  const index = Number(payload.current_index);
  const currentIndex = Number.isFinite(index) && payload.current_index !== null ? index : current ? 1 : 0;
  return { sessionId, items, givenCount, count, current, currentIndex };
}

/** The payload's own pin (`pin`, else `current`), as a pin. */
export function payloadPinOf(payload: AnyRecord, chatSession: string, order: 'pin' | 'current' = 'pin') {
  const [first, second] = order === 'pin' ? [payload.pin, payload.current] : [payload.current, payload.pin];
  return pinnedMessageOf(first, chatSession) ?? pinnedMessageOf(second, chatSession);
}

export type PinAction = 'pin' | 'unpin' | 'clear' | 'unknown';

const ACTIONS: ReadonlyMap<string, PinAction> = new Map([
  ['clear', 'clear'],
  ['cleared', 'clear'],
  ['unpin_all', 'clear'],
  ['unpinall', 'clear'],
  ['chat_message_pins_cleared', 'clear'],
  ['unpin', 'unpin'],
  ['unpinned', 'unpin'],
  ['chat_message_unpinned', 'unpin'],
  ['pin', 'pin'],
  ['pinned', 'pin'],
  ['chat_message_pinned', 'pin'],
]);

export function pinActionOf(value: unknown): PinAction {
  return ACTIONS.get(scalarText(value).toLowerCase()) ?? 'unknown';
}

/** The details of a pins refresh request: its chat, aliases, answer and action. */
export function pinsRefreshOf(detail: unknown) {
  const record = asRecord(detail) ?? {};
  const aliases = Array.isArray(record.session_aliases) ? record.session_aliases.map(scalarText).filter(Boolean) : [];
  return {
    session: scalarText(present(record.session_id, record.sessionId, record.session_key, record.sessionKey)),
    aliases,
    response: asRecord(present(record.response, record.apiResponse, record.api_response, record.projection)),
    action: pinActionOf(present(record.action, record.type, record.event_type, record.eventType)),
  };
}

export const PIN_FRAME_TYPES: ReadonlySet<string> = new Set([
  'chat_message_pinned',
  'chat_message_unpinned',
  'chat_message_pins_cleared',
  'chat_message_pins_changed',
]);

function typeOf(record: AnyRecord | null): string {
  if (!record) return '';
  return scalarText(present(record.type, record.ws_type, record.event_type));
}

/** A realtime frame's pin type (the frame's, its payload's or its message's), or '' for other frames. */
export function pinFrameTypeOf(frame: AnyRecord): string {
  for (const type of [typeOf(frame), typeOf(asRecord(frame.payload)), typeOf(asRecord(frame.message))]) {
    if (PIN_FRAME_TYPES.has(type)) return type;
  }
  return '';
}

function sessionFieldOf(record: AnyRecord | null): string {
  if (!record) return '';
  return scalarText(present(record.session_id, record.session_key, record.sessionKey));
}

/** The chat a pin frame is about: its payload's, its pin's or current pin's, else the frame's; '' for none. */
export function pinFrameSessionOf(frame: AnyRecord): string {
  const payload = pinsPayloadOf(frame);
  return (
    sessionFieldOf(payload) ||
    sessionFieldOf(asRecord(payload.pin)) ||
    sessionFieldOf(asRecord(payload.current)) ||
    sessionFieldOf(frame)
  );
}
