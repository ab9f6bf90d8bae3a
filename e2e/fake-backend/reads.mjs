// The read family of the Chat API: per-message read receipts (`messages/read`) and the chat's read pointer
// (`sessionMarkRead`), with the unread record of a chat computed from its messages.
//
//   messages/read   {session_id, message_ids}          -> data null; the receipts are kept in state.messageReads
//   sessionMarkRead {session_id, unread_summary_mode?, up_to_chat_message_id?}
//                                                      -> read_state, unread, and unread_summary unless the mode is
//                                                         "omit"; without up_to the whole chat is read; the pointer
//                                                         never moves back
import { envelope, failure } from './http.mjs';

const positiveInteger = (value) => Number.isSafeInteger(value) && value > 0;
const chatMessageIdOf = (message) => Number(message.chat_message_id ?? message.id) || 0;
const isOwn = (message) => Number(message.is_own) === 1;

/** A chat's unread record after its read pointer: the other side's messages above the pointer. */
export function unreadRecordOf(state, sessionId) {
  const lastRead = Number(state.readState[sessionId]?.last_read_chat_message_id) || 0;
  const unread = (state.messages[sessionId] ?? []).filter((m) => !isOwn(m) && chatMessageIdOf(m) > lastRead);
  return {
    count: unread.length,
    has_unread: unread.length > 0,
    first_chat_message_id: unread.length ? chatMessageIdOf(unread[0]) : 0,
    last_chat_message_id: unread.length ? chatMessageIdOf(unread.at(-1)) : 0,
    last_read_chat_message_id: lastRead,
  };
}

/** The unread summary over the chats' unread records. */
export function unreadSummaryOf(state) {
  const unread = state.chats.map((chat) => chat.unread).filter((record) => record?.has_unread);
  return {
    chats_count: unread.length,
    messages_count: unread.reduce((sum, record) => sum + (Number(record.count) || 0), 0),
  };
}

export function readMethods(chatOf) {
  return {
    'messages/read': (ctx, body) => {
      const chat = chatOf(ctx.state, body.session_id);
      if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
      const ids = body.message_ids;
      if (!Array.isArray(ids) || !ids.length || !ids.every(positiveInteger))
        return failure(ctx.res, 'Не указаны сообщения', 'message_ids_required');
      const known = new Set((ctx.state.messages[chat.session_id] ?? []).map((m) => m.id));
      const reads = (ctx.state.messageReads ??= {});
      const kept = (reads[chat.session_id] ??= []);
      for (const id of ids) if (known.has(id) && !kept.includes(id)) kept.push(id);
      envelope(ctx.res, null);
    },
    sessionMarkRead: (ctx, body) => {
      const chat = chatOf(ctx.state, body.session_id);
      if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
      const hasUpTo = body.up_to_chat_message_id !== undefined && body.up_to_chat_message_id !== null;
      if (hasUpTo && !positiveInteger(body.up_to_chat_message_id))
        return failure(ctx.res, 'Неверный номер сообщения', 'bad_up_to_chat_message_id');
      const messages = ctx.state.messages[chat.session_id] ?? [];
      const last = messages.reduce((top, m) => Math.max(top, chatMessageIdOf(m)), 0);
      const previous = ctx.state.readState[chat.session_id] ?? {};
      const upTo = hasUpTo ? Math.min(body.up_to_chat_message_id, last) : last;
      const pointer = Math.max(Number(previous.last_read_chat_message_id) || 0, upTo);
      ctx.state.readState[chat.session_id] = {
        ...previous,
        session_key: chat.session_id,
        last_read_chat_message_id: pointer,
      };
      const unread = unreadRecordOf(ctx.state, chat.session_id);
      Object.assign(ctx.state.readState[chat.session_id], {
        first_unread_chat_message_id: unread.first_chat_message_id || null,
        unread_count: unread.count,
      });
      chat.unread = unread;
      const fields = { read_state: ctx.state.readState[chat.session_id], unread };
      if (body.unread_summary_mode !== 'omit') fields.unread_summary = unreadSummaryOf(ctx.state);
      envelope(ctx.res, fields);
    },
  };
}
