// The timeline's reads of in-page values: the load's payload, the open chat's meta, page event details and the
// chat's stream. Wire records (frames, messages, answers) are read by their decoders in src/api/decoders.
import { asRecord, type AnyRecord } from '../../api/records';
import { isSameSession } from '../../api/sessionKeys';
import { chatMessageIdOf } from './timelineModel';

/** The raw messages of a page answer (their tags are handed to the tag store). */
export function rawMessagesOf(payload: unknown): unknown[] {
  const list = asRecord(payload)?.rawList;
  return Array.isArray(list) ? list : [];
}

/** The last chat message id the open chat's meta names, 0 when another chat is open. */
export function headChatMessageIdOf(chatState: unknown, chatId: string): number {
  const chat = chatState as { chatId?: string; activeChatMeta?: AnyRecord | null };
  if (!chat.chatId || !isSameSession(chat.chatId, chatId)) return 0;
  return chatMessageIdOf({ chat_message_id: chat.activeChatMeta?.last_chat_message_id });
}

/** The chat message id an "unread message seen" event names for this chat, else 0. */
export function seenChatMessageIdOf(detail: unknown, chatId: string): number {
  const record = asRecord(detail);
  if (!record || !isSameSession(record.session_id, chatId)) return 0;
  return chatMessageIdOf(record);
}

/** Whether a "timeline changed" event concerns this chat (one without a chat concerns every chat). */
export function timelineChangeConcerns(detail: unknown, chatId: string): boolean {
  const target = asRecord(detail)?.sessionId;
  return target === undefined || target === null || target === '' || isSameSession(target, chatId);
}

/** Whether the chat's streamed message is the given message. */
export function isStreamedMessage(stream: AnyRecord | null, messageId: number): boolean {
  const streamed = asRecord(stream ? stream.message : null);
  return Boolean(streamed && Number(streamed.id) === messageId);
}
