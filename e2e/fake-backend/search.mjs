// The in-chat search (`messages/search`): text matches over the chat's messages, newest first, in pages.
//
//   messages/search {session_id, q, filter, limit, cursor?} -> data [{message_id, chat_message_id, snippet, date,
//                    match_types}], has_more, next_cursor (the offset of the next page)
// State: `searchFails` (true: every search answers 500), `searchPageSize` (default: the request's limit).
import { envelope, send } from './http.mjs';

export function searchMethods(chatOf) {
  return {
    'messages/search': (ctx, body) => {
      if (ctx.state.searchFails) return send(ctx.res, 500, { success: false, err: 'search_unavailable' });
      const chat = chatOf(ctx.state, body.session_id);
      const query = String(body.q ?? '').toLowerCase();
      const found = (chat ? (ctx.state.messages[chat.session_id] ?? []) : [])
        .filter((message) =>
          String(message.text ?? '')
            .toLowerCase()
            .includes(query),
        )
        .sort((a, b) => b.id - a.id);
      const size = Number(ctx.state.searchPageSize) || Number(body.limit) || 50;
      const from = Number(body.cursor ?? 0) || 0;
      // A page overlaps the previous one by a message, as a shifting history can make it.
      const start = from > 0 ? from - 1 : 0;
      const page = found.slice(start, from + size);
      const next = from + size;
      envelope(
        ctx.res,
        page.map((message) => ({
          message_id: message.id,
          chat_message_id: message.chat_message_id ?? message.id,
          snippet: message.text,
          date: message.date,
          match_types: ['text'],
        })),
        { has_more: next < found.length, next_cursor: next < found.length ? String(next) : null },
      );
    },
  };
}
