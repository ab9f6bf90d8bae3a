// Inline bots of the composer and the composer's assistant.
//
//   inlineBotsSearch     {q, limit, session_id?}      -> data.items: the bots of state `inlineBots` whose code or
//                                                        title contains q (any case), at most `limit`
//   inlineQuery          {session_id, inline_query_id, query, offset, bot_code?}
//                                                     -> acknowledged; then a `chat_inline_results` frame with the
//                                                        results of state `inlineResults` {bot code -> list} whose id or
//                                                        title contains the query, pages of `inlinePageSize` (5)
//                                                        with `next_offset`
//   inlineResultChosen   {session_id, result_id, inline_message_id, ...}
//                                                     -> items [{message}]: the chosen result as an own message
//   assistantList        {session_id}                 -> items, default_code, auto_reply (state `assistants`
//                                                        {items, default_code}, `autoReply` {session -> record})
//   assistantAsk         {session_id, agent_code, text?, ...} -> suggestion {text, meta.suggestion_id}
//                                                        (state `assistantReply`: the text; '' answers empty)
//   assistantAutoReply   {session_id, enabled | action "extend", agent_code?, duration_minutes?} -> auto_reply
//   botSuggestionDismiss {suggestion_id}              -> ok
import { appendOwnMessage } from './chat.mjs';
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/';

export const DEFAULT_INLINE_BOTS = [
  { bot_code: 'shop_bot', title: 'Магазин', description: 'Товары и цены', avatar: '/static/bots/shop.png' },
  { bot_code: 'shopping_list', title: 'Список покупок', description: 'Общий список семьи' },
  { bot_code: 'weather', title: 'Погода' },
];

export const DEFAULT_INLINE_RESULTS = {
  shop_bot: [
    { id: 'milk-1', title: 'Молоко 3,2%', description: '1 л · 89 ₽', message: { text: 'Молоко 3,2%, 1 л — 89 ₽' } },
    { id: 'milk-2', title: 'Молоко безлактозное', description: '1 л · 129 ₽', meta: { sku: 'M2' } },
    { id: 'kefir', title: 'Кефир 1%', description: '0,9 л · 75 ₽' },
  ],
};

const chatOf = (state, key) => state.chats.find((chat) => chat.session_id === String(key ?? '').trim()) ?? null;

function matches(text, query) {
  return String(text ?? '')
    .toLowerCase()
    .includes(String(query ?? '').toLowerCase());
}

function autoReplyOf(state, sessionId) {
  return (state.autoReply ??= {})[sessionId] ?? { enabled: false, durations: [15, 30, 60, 0] };
}

const METHODS = {
  inlineBotsSearch: (ctx, body) => {
    const bots = ctx.state.inlineBots ?? DEFAULT_INLINE_BOTS;
    const q = String(body.q ?? '');
    const items = bots.filter((bot) => matches(bot.bot_code, q) || matches(bot.title, q));
    envelope(ctx.res, { items: items.slice(0, Number(body.limit) || 20) });
  },
  inlineQuery: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    const all = (ctx.state.inlineResults ?? DEFAULT_INLINE_RESULTS)[String(body.bot_code ?? '')] ?? [];
    const query = body.query ?? '';
    const found = all.filter((result) => matches(result.id, query) || matches(result.title, query));
    const size = Number(ctx.state.inlinePageSize) || 5;
    const from = Number(body.offset) || 0;
    const page = found.slice(from, from + size);
    const next = from + size < found.length ? String(from + size) : '';
    envelope(ctx.res, { accepted: true });
    if (ctx.state.holdInlineResults) return;
    setTimeout(() => {
      ctx.realtime.broadcast({
        type: 'chat_inline_results',
        session_id: chat.session_id,
        inline_query_id: body.inline_query_id,
        results: page,
        next_offset: next,
      });
    }, 20);
  },
  inlineResultChosen: (ctx, body, user) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    const result = body.result ?? {};
    const message = appendOwnMessage(ctx, chat, user, {
      text: String(result.message?.text ?? result.title ?? ''),
      meta: { ...(body.meta ?? {}) },
    });
    envelope(ctx.res, {
      items: [{ message, inline_message_id: body.inline_message_id, status: 'sent' }],
    });
  },
  assistantList: (ctx, body) => {
    const assistants = ctx.state.assistants ?? { items: [], default_code: '' };
    envelope(ctx.res, { ...assistants, auto_reply: autoReplyOf(ctx.state, String(body.session_id ?? '')) });
  },
  assistantAsk: (ctx) => {
    if (ctx.state.assistantFail) return failure(ctx.res, ctx.state.assistantFail, 'assistant_failed');
    const text = ctx.state.assistantReply ?? 'Здравствуйте! Чем могу помочь?';
    const id = (ctx.state.nextSuggestionId = (ctx.state.nextSuggestionId ?? 500) + 1);
    envelope(ctx.res, { suggestion: { text, meta: { suggestion_id: id } } });
  },
  assistantAutoReply: (ctx, body) => {
    const session = String(body.session_id ?? '');
    const was = autoReplyOf(ctx.state, session);
    const minutes = Number(body.duration_minutes ?? was.duration_minutes ?? 30);
    const record =
      body.action === 'extend'
        ? { ...was, seconds_left: Number(was.seconds_left ?? 0) + minutes * 60 }
        : body.enabled === true || body.enabled === 1 || body.enabled === '1' || body.enabled === 'true'
          ? {
              ...was,
              enabled: true,
              agent_code: body.agent_code,
              agent_name: (ctx.state.assistants?.items ?? []).find((a) => a.code === body.agent_code)?.name ?? '',
              duration_minutes: minutes,
              seconds_left: minutes > 0 ? minutes * 60 : 3600 * 5,
              expires_at_iso: null,
            }
          : { ...was, enabled: false, seconds_left: null, expires_at_iso: null };
    ctx.state.autoReply[session] = record;
    envelope(ctx.res, { auto_reply: record });
  },
  botSuggestionDismiss: (ctx) => envelope(ctx.res, { ok: true }),
};

export function handleInlineBots(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const method = METHODS[ctx.path.slice(PREFIX.length)];
  if (!method) return false;
  const user = chatApiUser(ctx);
  if (!user) return true;
  method(ctx, ctx.fields, user);
  return true;
}
