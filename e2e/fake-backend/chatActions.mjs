// The actions on a whole conversation from the chat header's menu.
//
//   sessionClearHistory      {session_id} -> the chat's messages are hidden for the user (emptied here)
//   sessionDeleteBotMessages {session_id} -> deleted_count; the bot's messages leave the chat
//   sessionLeave             {session_id} -> the chat leaves the list
//   sessionGroupDelete       {session_id} -> the group leaves the list
//   sessionDelete            {session_id} -> the same, for chats the first call refuses
import { envelope, failure } from './http.mjs';

export function chatActionMethods(chatOf) {
  const withChat = (handle) => (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    handle(ctx, chat);
  };
  const dropChat = (ctx, chat) => {
    ctx.state.chats = ctx.state.chats.filter((other) => other !== chat);
    envelope(ctx.res, { session_id: chat.session_id });
  };
  return {
    sessionClearHistory: withChat((ctx, chat) => {
      ctx.state.messages[chat.session_id] = [];
      envelope(ctx.res, { session_id: chat.session_id });
    }),
    sessionDeleteBotMessages: withChat((ctx, chat) => {
      const list = ctx.state.messages[chat.session_id] ?? [];
      const kept = list.filter((message) => message.from?.role !== 'bot');
      ctx.state.messages[chat.session_id] = kept;
      envelope(ctx.res, { deleted_count: list.length - kept.length });
    }),
    sessionLeave: withChat(dropChat),
    sessionGroupDelete: withChat(dropChat),
    sessionDelete: withChat(dropChat),
  };
}
