// What the notification roads read of a frame: the message a push offer names, the read pointer of a read-state
// frame, and the parts of a new message a desktop notification shows.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { looseText } from '../../lib/values';
import { frameChatOf } from './frame';
import { authorNameOf, chatMessageIdOf, messageIdOf, normalizeMessage } from './message';

/** A positive safe integer read as a number (text "12" counts), else 0; booleans and fractions are not ids. */
export function positiveSafeId(value: unknown): number {
  if (typeof value === 'boolean' || value === null || value === undefined || value === '') return 0;
  const number = Number(value);
  return Number.isSafeInteger(number) && number > 0 ? number : 0;
}

/** The message a `chat_notification_offer` frame offers: `chat_message_id` of its `message`, else 0. */
export function offeredMessageIdOf(frame: AnyRecord): number {
  return positiveSafeId(objectOrEmpty(frame.message).chat_message_id);
}

export interface ReadPointer {
  /** The chat: `session_id` of the frame's `message`, else its `session_key`, as text ('' for none). */
  chatKey: string;
  /** `last_read_chat_message_id` of its `read_state`, else 0. */
  lastReadId: number;
}

/** The read pointer a `chat_read_state_update` frame moves. */
export function readPointerOf(frame: AnyRecord): ReadPointer {
  const message = objectOrEmpty(frame.message);
  const key = message.session_id ?? message.session_key;
  const lastRead = Number(objectOrEmpty(message.read_state).last_read_chat_message_id);
  return {
    chatKey: key === null || key === undefined ? '' : looseText(key),
    lastReadId: Number.isFinite(lastRead) ? lastRead : 0,
  };
}

export interface NewMessageNotice {
  chatKey: string;
  /** The message's own id (one notification per message). */
  messageId: number;
  /** Its chat message id, when it has one (0 otherwise): reading up to it clears the notification. */
  chatMessageId: number;
  own: boolean;
  /** System rows, assistant suggestions and comments are not news. */
  quiet: boolean;
  sender: string;
  text: string;
  /** `parse_mode` says the text is HTML. */
  html: boolean;
  files: number;
  /** A chat name the frame itself carries, when it does. */
  chatTitle: string;
}

/** What a `chat_new_message` frame tells a notification; null when it names no chat or no message id. */
export function newMessageNoticeOf(frame: AnyRecord): NewMessageNotice | null {
  const raw = asRecord(frame.message);
  const chatKey = frameChatOf(frame);
  if (!raw || !chatKey) return null;
  const message = normalizeMessage(raw);
  const messageId = messageIdOf(raw) ?? 0;
  if (!messageId) return null;
  const parseMode = looseText(raw.parse_mode).toLowerCase();
  return {
    chatKey,
    messageId,
    chatMessageId: chatMessageIdOf(raw) ?? 0,
    own: message.isOwn,
    quiet: message.type === 'system' || message.type === 'suggested' || message.is_comment === 1,
    sender: authorNameOf(message) ?? '',
    text: message.text,
    html: parseMode === 'html',
    files: Array.isArray(message.files) ? message.files.length : 0,
    chatTitle: looseText(raw.chat_name ?? raw.chat_title ?? frame.chat_name ?? frame.chat_title),
  };
}
