// The body of a message send: what the composer holds, the caller's overrides and the message's client id.
import { metaChannelAccountOf } from '../../../api/decoders/chatWindow';
import { asRecord, type AnyRecord } from '../../../api/records';

/** Overrides that steer the composer and never reach the backend. */
export const PRESERVE_DRAFT = '__preserveComposerDraft';
export const SUPPRESS_FEEDBACK = '__suppressSendErrorFeedback';

export function newClientMessageId(): string {
  try {
    const uuid = globalThis.crypto?.randomUUID?.();
    if (uuid) return `dezavu:${uuid}`;
  } catch {
    /* no secure random source: fall back below */
  }
  const random = Array.from({ length: 8 }, () => Math.floor(Math.random() * 36).toString(36)).join('');
  return `dezavu:${Date.now().toString(36)}:${random}`;
}

/** Two 32-bit FNV-style hashes of a text, in unsigned hexadecimal. */
export function payloadHashes(text: string): [string, string] {
  let first = 2166136261;
  let second = 2246822519;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    first = Math.imul(first ^ unit, 16777619) >>> 0;
    second = Math.imul(second ^ unit, 3266489917) >>> 0;
  }
  return [first.toString(16), second.toString(16)];
}

/** The id of an article send: the same article with the same payload keeps its id. */
export function articleClientMessageId(articleSendId: string, payload: AnyRecord): string {
  const [first, second] = payloadHashes(JSON.stringify(payload));
  return `${articleSendId}:${first}${second}`;
}

function nonEmpty(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

export interface PayloadInput {
  chatId: string;
  text: string;
  gid: number;
  replyMessage: AnyRecord | null;
  activeChatMeta?: AnyRecord | null;
  article?: AnyRecord | null;
  articleSendId?: string | null;
  /** The article conversion: `text`, `parse_mode` and `rich` of the message. */
  articleFields?: (article: AnyRecord) => AnyRecord;
  overrides?: AnyRecord;
  newId?: () => string;
}

export interface BuiltPayload {
  payload: AnyRecord;
  clientMessageId: string;
  preserveDraft: boolean;
  suppressFeedback: boolean;
}

/** Builds the send body in its fixed order; null without an active chat. */
export function buildSendPayload(input: PayloadInput): BuiltPayload | null {
  const chatId = input.chatId.trim();
  if (!chatId) return null;
  const { [PRESERVE_DRAFT]: preserve, [SUPPRESS_FEEDBACK]: suppress, ...overrides } = input.overrides ?? {};
  const replyId = Number(input.replyMessage?.id);
  const payload: AnyRecord = {
    text: input.text,
    files: input.gid > 0 ? input.gid : 0,
    session_id: chatId,
    reply_to: replyId > 0 ? replyId : 0,
    ...overrides,
  };
  if (chatId.startsWith('@')) {
    const meta = input.activeChatMeta ?? {};
    const account = metaChannelAccountOf(meta);
    if (nonEmpty(account)) payload.to_channel_account_uuid = account;
    if (nonEmpty(meta.widget_scope)) payload.widget_scope = meta.widget_scope;
  }
  const article = input.article ?? null;
  if (article && input.articleFields) Object.assign(payload, input.articleFields(article));
  const meta = asRecord(payload.meta) ?? {};
  let clientMessageId: string;
  if (article && input.articleSendId) {
    clientMessageId = articleClientMessageId(input.articleSendId, payload);
  } else {
    clientMessageId =
      [payload.client_message_id, payload.clientMessageId, meta.client_message_id, meta.clientMessageId]
        .map(nonEmpty)
        .find(Boolean) ?? (input.newId ?? newClientMessageId)();
  }
  payload.client_message_id = clientMessageId;
  payload.meta = { ...meta, client_message_id: clientMessageId };
  return { payload, clientMessageId, preserveDraft: preserve === true, suppressFeedback: suppress === true };
}
