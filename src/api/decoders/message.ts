// The message decoder: one message record out of list answers, realtime events, thread pages and echoes, its ids,
// and the fields the screens read from raw message records. The record's parts, keyboards and timeline meta are
// in the modules beside this one.
import { asRecord, isNonEmptyRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import {
  firstPresent,
  firstString,
  firstText,
  flagOn,
  isPresent,
  isTruthyFlag,
  lowerString,
  nonBlankText,
  parseFlag,
  positiveNumeric,
} from '../../lib/values';
import { defaultUserAvatarUrl } from '../person';
import { normalizeKeyboard } from './keyboard';
import {
  channelEntry,
  deliveryOf,
  entitiesOf,
  isObjectCandidate,
  isOwnMessage,
  isRich,
  replyPreviewOf,
  richFromObjectMessage,
  senderActorOf,
  threadOf,
  binaryFlag,
} from './messageParts';
import { flatTimeline, isoLike, normalizeTimelineMeta } from './messageTimeline';

export type MessageRecord = AnyRecord & { id: unknown; text: string; date: string; isOwn: boolean };

/** The first value of `key` among the places that `accept` takes (a loop: this runs for every message). */
function firstIn<T>(places: AnyRecord[], key: string, accept: (value: unknown) => value is T): T | undefined;
function firstIn(places: AnyRecord[], key: string, accept: (value: unknown) => boolean): unknown;
function firstIn(places: AnyRecord[], key: string, accept: (value: unknown) => boolean): unknown {
  for (const place of places) if (accept(place[key])) return place[key];
  return undefined;
}

export function toMessageId(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isInteger(value) && value >= 0 ? value : undefined;
  if (typeof value === 'string') {
    const text = value.trim();
    return /^\d+$/.test(text) ? Number(text) : undefined;
  }
  return undefined;
}

export function messageIdOf(message: unknown): number | undefined {
  const record = objectOrEmpty(message);
  if (Object.hasOwn(record, 'id')) return toMessageId(record.id);
  return toMessageId(rawChatMessageIdOf(record));
}

export function chatMessageIdOf(message: unknown): number | undefined {
  return toMessageId(rawChatMessageIdOf(objectOrEmpty(message)));
}

export function messageIdsDiffer(a: unknown, b: unknown): boolean {
  const left = toMessageId(a);
  const right = toMessageId(b);
  return left !== undefined && right !== undefined && left !== right;
}

// ---- the record ----------------------------------------------------------------------------------------------

export function normalizeMessage(input: unknown): MessageRecord {
  const raw = objectOrEmpty(input);
  const payload = objectOrEmpty(raw.payload);
  const incomingPayload = objectOrEmpty(payload.incoming);
  const payloadMeta = objectOrEmpty(payload.meta);
  const meta = objectOrEmpty(raw.meta);
  const from = objectOrEmpty(raw.from);
  const richPlaces = [raw, payload, payloadMeta, meta];
  const entityPlaces = [raw, payload, incomingPayload, payloadMeta, meta];

  const timeline = normalizeTimelineMeta(
    raw.timeline,
    payload.timeline,
    payloadMeta.timeline,
    meta.timeline,
    flatTimeline(raw),
  );
  const out: AnyRecord = { id: raw.id };
  const chatMessageId = positiveNumeric(raw.chat_message_id);
  if (chatMessageId !== undefined) out.chat_message_id = chatMessageId;
  const version = positiveNumeric(raw.version);
  if (version !== undefined) out.version = version;
  const filesGroupId = positiveNumeric(raw.files_group_id);
  if (filesGroupId !== undefined) out.files_group_id = filesGroupId;
  const clientId = firstText(
    raw.client_message_id,
    raw.clientMessageId,
    meta.client_message_id,
    meta.clientMessageId,
    payloadMeta.client_message_id,
    payloadMeta.clientMessageId,
  );
  if (clientId !== undefined) out.client_message_id = clientId;
  out.text = typeof raw.text === 'string' ? raw.text : isPresent(raw.text) ? String(raw.text) : '';
  out.parse_mode = isPresent(raw.parse_mode) ? raw.parse_mode : 'plain';
  out.date = isoLike(timeline?.sent_at ?? raw.date);
  out.files = Array.isArray(raw.files) ? raw.files : [];
  const entities = entitiesOf(entityPlaces);
  out.entities = entities;
  for (const kind of ['contact', 'location']) {
    const found = firstIn(entityPlaces, kind, isNonEmptyRecord);
    out[kind] = found ?? entities.find((entity) => entity.kind === kind)?.payload ?? null;
  }
  out.linkPreview = false;
  out.isOwn = isOwnMessage(raw);
  out.userId = from.person_id ?? 0;
  out.userName = from.name ?? '';
  out.userPhoto = from.avatar || defaultUserAvatarUrl();
  out.avatar = out.userPhoto;
  const reply = replyPreviewOf(raw.reply_to);
  if (reply) out.replyTo = reply;
  const keyboard = normalizeKeyboard(raw.keyboard);
  if (keyboard) out.keyboard = keyboard;
  out.meta = asRecord(raw.meta) ?? {};
  out.payload = isNonEmptyRecord(raw.payload) ? raw.payload : null;

  let objectMessage: AnyRecord | null = null;
  for (const place of richPlaces) {
    if (isObjectCandidate(place.object_message)) objectMessage = place.object_message;
    else if (isObjectCandidate(place.objectMessage)) objectMessage = place.objectMessage;
    if (objectMessage) break;
  }
  const anyRichKey = richPlaces.some((place) => Object.hasOwn(place, 'rich'));
  const rich = firstIn(richPlaces, 'rich', isRich);
  if (rich) out.rich = rich;
  else if (objectMessage) out.rich = richFromObjectMessage(objectMessage);
  else if (anyRichKey) out.rich = null;
  out.rich_meta = asRecord(firstIn(richPlaces, 'rich_meta', (value) => asRecord(value) !== null)) ?? null;
  out.object = firstIn(richPlaces, 'object', isObjectCandidate) ?? null;
  out.object_message = objectMessage;
  out.sends = [];
  out.channels = (Array.isArray(raw.channels) ? raw.channels : [])
    .map((entry) => channelEntry(entry, []))
    .filter((entry): entry is AnyRecord => !!entry);
  out.incoming = channelEntry(raw.incoming, ['user', 'status', 'timestamps']);
  const actor = senderActorOf(raw);
  if (actor) out.sender_actor = actor;
  if (raw.type === 'system' || raw.type === 'suggested') out.type = raw.type;
  if (timeline) out.timeline = timeline;
  const direction = typeof raw.direction === 'string' ? raw.direction.trim().toLowerCase() : '';
  if (direction === 'in' || direction === 'out') out.direction = direction;
  if (typeof raw.message_kind === 'string') out.message_kind = raw.message_kind;
  for (const key of ['has_text', 'has_attachments', 'can_edit', 'can_delete']) {
    if (isPresent(raw[key])) out[key] = parseFlag(raw[key]);
  }
  const site = objectOrEmpty(raw.source_site);
  const host = nonBlankText(site.host);
  if (host) {
    out.source_site = { host };
    const title = nonBlankText(site.title);
    if (title) (out.source_site as AnyRecord).title = title;
  }
  const notice = objectOrEmpty(raw.service_notice);
  if (Number(notice.event_id) > 0) {
    const entry: AnyRecord = { event_id: Number(notice.event_id) };
    for (const key of ['event', 'surface', 'channel_label']) {
      const text = typeof notice[key] === 'string' ? notice[key].trim() : '';
      if (text) entry[key] = text;
    }
    out.service_notice = entry;
  }
  if (asRecord(raw.pin)) out.pin = raw.pin;
  else if (Object.hasOwn(raw, 'pin')) out.pin = null;
  else if (Object.hasOwn(raw, 'is_pinned') && !parseFlag(raw.is_pinned)) out.pin = null;
  if (Object.hasOwn(raw, 'is_pinned') && isPresent(raw.is_pinned)) out.is_pinned = parseFlag(raw.is_pinned);
  for (const key of ['is_reply', 'is_thread_root', 'is_comment']) {
    if (isPresent(raw[key])) out[key] = binaryFlag(raw[key]);
  }
  const threadRoot = positiveNumeric(raw.thread_root_id);
  if (threadRoot !== undefined) out.thread_root_id = threadRoot;
  const thread = threadOf(raw.thread);
  if (thread) out.thread = thread;
  if (out.isOwn || direction === 'out') {
    out.delivery = deliveryOf(raw);
    const summary = asRecord(raw.delivery_summary);
    if (summary) out.delivery_summary = { ...summary };
  }
  if (isPresent(raw.edited)) {
    const at = isoLike(objectOrEmpty(raw.edited).at);
    out.isEdited = at !== '';
    out.editedAt = at;
  }
  return out as MessageRecord;
}

export function normalizeMessages(value: unknown): MessageRecord[] {
  return Array.isArray(value) ? value.map(normalizeMessage) : [];
}

// ---- fields the screens read from raw and stored message records --------------------------------------------

/** The chat message id as the record gives it: `chat_message_id`, else `chatMessageId`. */
export function rawChatMessageIdOf(message: AnyRecord): unknown {
  return message.chat_message_id ?? message.chatMessageId;
}

/** The client message id as a raw record gives it: `client_message_id`, else `clientMessageId`. */
export function rawClientMessageIdOf(message: AnyRecord): unknown {
  return message.client_message_id ?? message.clientMessageId;
}

/** A raw record's date as given: `date`, else `created_at`. */
export function rawMessageDateOf(message: AnyRecord): unknown {
  return message.date ?? message.created_at;
}

/** The client id a timeline entry keys on: its own `client_message_id`, else its meta's; '' for none. */
export function clientKeyOf(message: AnyRecord): string {
  return firstText(message.client_message_id, asRecord(message.meta)?.client_message_id) ?? '';
}

// Whether a raw record says it is the user's own: `isOwn` true, else `is_own`, which each screen reads in its own
// way (the list's preview prefix takes 1 only; the timeline and the echo take 1, "1" and true; the bubble any
// flag text).

/** `isOwn` true, or `is_own` true or 1. */
export function saysOwn(message: AnyRecord): boolean {
  return message.isOwn === true || message.is_own === true || message.is_own === 1;
}

/** `isOwn` true, or `is_own` 1 (the chat list's preview prefix). */
export function saysOwnAsOne(message: AnyRecord): boolean {
  return message.isOwn === true || message.is_own === 1;
}

/** `isOwn` true, or `is_own` true, 1 or "1" (the timeline and the echo). */
export function saysOwnAsFlag(message: AnyRecord): boolean {
  return message.isOwn === true || isTruthyFlag(message.is_own);
}

/** `isOwn` true, or `is_own` a flag as `flagOn` reads it (the bubble). */
export function saysOwnAsText(message: AnyRecord): boolean {
  return message.isOwn === true || flagOn(message.is_own);
}

/** A suggestion's status as given: its meta's `status`, else its own. */
export function rawSuggestionStatusOf(message: AnyRecord): unknown {
  return objectOrEmpty(message.meta).status ?? message.status;
}

/** The fields a timeline row and its bubble read from a stored message record. */
export function messageFieldsOf(message: AnyRecord) {
  return {
    id: Number(message.id),
    files: Array.isArray(message.files) ? message.files : [],
    entities: Array.isArray(message.entities) ? message.entities : [],
    reply: message.replyTo as AnyRecord | undefined,
    meta: (message.meta ?? {}) as AnyRecord,
    userName: typeof message.userName === 'string' ? message.userName : '',
    avatar: typeof message.avatar === 'string' ? message.avatar : '',
    outbox: typeof message.client_outbox_status === 'string' ? message.client_outbox_status : undefined,
    outboxError: typeof message.client_outbox_error === 'string' ? message.client_outbox_error : '',
    date: message.date,
    keyboard: message.keyboard,
  };
}

export interface ReplyQuote {
  id: number;
  userName: string;
  text: string;
}

/** What the bubble quotes of the message replied to (a record's `replyTo`). */
export function replyQuoteOf(reply: AnyRecord): ReplyQuote {
  return { id: Number(reply.id), userName: String(reply.userName ?? ''), text: String(reply.text ?? '') };
}

/** A sent message opened for editing: its id, the text the field takes and the version the edit expects. */
export function messageEditOf(message: AnyRecord): { id: number; text: string; version: number | null } {
  return {
    id: Number(message.id),
    text: typeof message.text === 'string' ? message.text : '',
    version: Number.isFinite(Number(message.version)) ? Number(message.version) : null,
  };
}

/** The edited message an edit answer carries (`message`, else `data.message`), if any. */
export function editedMessageOf(answer: AnyRecord): AnyRecord | null {
  return asRecord(answer.message) ?? asRecord(asRecord(answer.data)?.message);
}

/** Whether a record says it is a comment: `is_comment` 1, "1" or true. */
export function isCommentMessage(message: AnyRecord): boolean {
  return message.is_comment === 1 || message.is_comment === '1' || message.is_comment === true;
}

/**
 * Whether a frame's message is a comment: the normalised record's `is_comment`, else the raw one's, whose number
 * is 1 (the store's frame road reads it so; " 1" counts here, unlike in `isCommentMessage`).
 */
export function isFrameComment(message: AnyRecord, raw: AnyRecord): boolean {
  return Number(message.is_comment ?? raw.is_comment) === 1;
}

/** A frame comment's thread root as a number: the normalised record's `thread_root_id`, else the raw one's. */
export function frameCommentRootOf(message: AnyRecord, raw: AnyRecord): number {
  return Number(message.thread_root_id ?? raw.thread_root_id);
}

/** Who wrote the message: `userName`, else its sender's or sender actor's `name` (non-blank strings). */
export function authorNameOf(message: AnyRecord): string | undefined {
  return firstString(message.userName, asRecord(message.from)?.name, asRecord(message.sender_actor)?.name);
}

/** The sender actor record as given: `sender_actor`, else `senderActor`. */
export function rawSenderActorOf(message: AnyRecord): AnyRecord | null {
  return asRecord(message.sender_actor) ?? asRecord(message.senderActor);
}

/** A sender actor's name: its `name`, else its `label` (non-blank strings, trimmed); '' for none. */
export function senderActorNameOf(actor: AnyRecord): string {
  return firstString(actor.name, actor.label) ?? '';
}

/**
 * Whether the message was forwarded (its meta's `forwarded` flag, or a `forwarded_from` record) and from whom:
 * that record's `sender_name`, else its `name` (non-blank strings, trimmed; '' for none); null when not forwarded.
 */
export function forwardedFromOf(message: AnyRecord): { name: string } | null {
  const meta = asRecord(message.meta) ?? {};
  const from = asRecord(meta.forwarded_from);
  if (!(flagOn(meta.forwarded) || from)) return null;
  return { name: firstString(from?.sender_name, from?.name) ?? '' };
}

/**
 * A channel entry's channel (`channel`, `channel_code`, else `type`) and provider (`provider`, else
 * `provider_code`), first present, trimmed and lowercased; null for a non-record or when both are empty.
 */
export function channelPairOf(entry: unknown): { channel: string; provider: string } | null {
  const record = asRecord(entry);
  if (!record) return null;
  const channel = lowerString(record.channel ?? record.channel_code ?? record.type);
  const provider = lowerString(record.provider ?? record.provider_code);
  if (!channel && !provider) return null;
  return { channel, provider };
}

/** The ids of a record's tags (numbers; tags without a finite id are left out). */
export function messageTagIdsOf(message: AnyRecord): number[] {
  if (!Array.isArray(message.tags)) return [];
  return message.tags.map((tag) => Number(asRecord(tag)?.id)).filter((id) => Number.isFinite(id));
}

// ---- the send answer -----------------------------------------------------------------------------------------

/** The id of the message a send answer created: the first above 0 of its channels' message, data's message, own. */
export function sendAnswerMessageIdOf(answer: AnyRecord): number | undefined {
  const channels = asRecord(answer.channels) ?? {};
  for (const candidate of [channels.message, asRecord(channels.data)?.message, answer.message]) {
    const id = Number(asRecord(candidate)?.id);
    if (id > 0) return id;
  }
  return undefined;
}

/** The chat a send answer names: its own, its data's, its message's, its channels' message's (or data's message's). */
export function sendAnswerSessionOf(answer: AnyRecord): unknown {
  const channels = asRecord(answer.channels) ?? {};
  return firstPresent(
    answer.session_id,
    asRecord(answer.data)?.session_id,
    asRecord(answer.message)?.session_id,
    asRecord(channels.message)?.session_id,
    asRecord(asRecord(channels.data)?.message)?.session_id,
  );
}

/**
 * The ids a send answer carries back: the chat it names, else the one sent to; its client message id, else the
 * one sent; its requested chat and client message id, else the ones sent (first present, as given).
 */
export function sendAnswerIdsOf(
  answer: AnyRecord,
  sent: { sessionId: unknown; clientMessageId: unknown },
): {
  session_id: unknown;
  client_message_id: unknown;
  requested_session_id: unknown;
  requested_client_message_id: unknown;
} {
  return {
    session_id: firstPresent(sendAnswerSessionOf(answer), sent.sessionId),
    client_message_id: firstPresent(answer.client_message_id, sent.clientMessageId),
    requested_session_id: firstPresent(answer.requested_session_id, sent.sessionId),
    requested_client_message_id: firstPresent(answer.requested_client_message_id, sent.clientMessageId),
  };
}
