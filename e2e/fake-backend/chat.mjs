// The Chat API family: POST /api/Chat/<method> with a JSON object, answered with the envelope.
import { applyArticleEdit, articleFieldsOf } from './articles.mjs';
import { chatApiUser, envelope, failure, send } from './http.mjs';
import { OPERATOR_PERSON_ID, SELF_CHAT_KEY, recordRealtimeEvent } from './state.mjs';
import { botModeMethods } from './botMode.mjs';
import { chatActionMethods } from './chatActions.mjs';
import { searchMethods } from './search.mjs';
import { messageFileMethods } from './message-files.mjs';
import { readMethods, unreadSummaryOf } from './reads.mjs';
import { transferMethods } from './transfer.mjs';
import { pinMethods } from './pins.mjs';

const PREFIX = '/api/Chat/';

function chatOf(state, key) {
  const text = String(key ?? '').trim();
  return state.chats.find((chat) => chat.session_id === text || String(chat.session_pk) === text) ?? null;
}

// A chat seeded with its own last message (list fixtures) keeps it until the chat has messages of its own.
function publicChat(chat, messages) {
  const last = messages.at(-1) ?? chat.last_message ?? null;
  return { ...chat, last_message: last };
}

function pageAnswer(state, chat, list, { hasOlder, hasNewer }) {
  return {
    success: true,
    err: '',
    err_code: '',
    session_id: chat.session_id,
    session_pk: chat.session_pk,
    data: list,
    page: {
      mode: 'timeline_v1',
      has_more: hasOlder,
      next_before_cursor: hasOlder && list.length ? (list[0].timeline?.cursor ?? `c${list[0].id}`) : null,
    },
    window: { has_older: hasOlder, has_newer: hasNewer },
    is_last_page: !hasOlder,
    read_state: state.readState[chat.session_id] ?? { last_read_chat_message_id: 0 },
    realtime_cursor: lastRealtimeId(state, chat.session_id),
    realtime_cursor_known: true,
    timeline_events: state.timelineEvents?.[chat.session_id] ?? [],
    timeline_notices: state.timelineNotices?.[chat.session_id] ?? [],
  };
}

function lastRealtimeId(state, sessionKey) {
  let last = 0;
  for (const event of state.realtimeEvents) if (event.session_id === sessionKey) last = event.id;
  return last;
}

function messagesList(state, body) {
  const chat = chatOf(state, body.session_id);
  if (!chat) return { error: ['Чат не найден', 'chat_not_found'] };
  let all = [...(state.messages[chat.session_id] ?? [])].sort((a, b) => a.id - b.id);
  const q = typeof body.q === 'string' ? body.q.trim().toLowerCase() : '';
  if (q)
    all = all.filter((message) =>
      String(message.text ?? '')
        .toLowerCase()
        .includes(q),
    );
  const size = state.messagePageSize;
  if (body.around_chat_message_id !== undefined) {
    const anchor = Number(body.around_chat_message_id);
    const before = Math.max(0, Number(body.before ?? 20));
    const after = Math.max(0, Number(body.after ?? 40));
    const older = all.filter((m) => (m.chat_message_id ?? m.id) < anchor);
    const rest = all.filter((m) => (m.chat_message_id ?? m.id) >= anchor);
    const list = [...older.slice(Math.max(0, older.length - before)), ...rest.slice(0, after + 1)];
    return {
      answer: pageAnswer(state, chat, list, { hasOlder: older.length > before, hasNewer: rest.length > after + 1 }),
    };
  }
  let upTo = Infinity;
  if (typeof body.before_cursor === 'string' && /^c\d+$/.test(body.before_cursor))
    upTo = Number(body.before_cursor.slice(1));
  else if (body.first_id !== undefined && body.first_id !== '') upTo = Number(body.first_id);
  const older = all.filter((m) => (m.chat_message_id ?? m.id) < upTo);
  const list = older.slice(Math.max(0, older.length - size));
  return { answer: pageAnswer(state, chat, list, { hasOlder: older.length > size, hasNewer: false }) };
}

/** The files of an uploaded group a message carries (`files` = the group id), with the group's id. */
function groupFiles(state, gid) {
  const group = state.fileGroups?.[Number(gid)];
  if (!Number(gid) || !group) return {};
  const files = group.map((id) => state.storedFiles.find((file) => file.id === id)).filter(Boolean);
  return { files, files_group_id: Number(gid) };
}

/** Stores an own message of the user in the chat and sends its realtime frame (unless held). */
export function appendOwnMessage(ctx, chat, user, fields) {
  const { state, realtime } = ctx;
  const id = state.nextMessageId++;
  const message = {
    id,
    chat_message_id: id,
    text: '',
    date: new Date().toISOString().replace('T', ' ').slice(0, 19),
    from: { person_id: user.person_id ?? OPERATOR_PERSON_ID, name: user.name ?? '', avatar: '' },
    is_own: 1,
    timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
    ...fields,
  };
  (state.messages[chat.session_id] ??= []).push(message);
  const event = recordRealtimeEvent(state, chat.session_id, { type: 'chat_new_message', message });
  if (!state.holdRealtime) realtime.broadcast(event);
  return message;
}

// The record a message answering another carries: the answered message's preview.
function replyPreview(state, chat, replyTo) {
  const id = Number(replyTo);
  if (!(id > 0)) return null;
  const answered = (state.messages[chat.session_id] ?? []).find((m) => m.id === id);
  if (!answered) return null;
  const { date, from, text = '', files = [] } = answered;
  return { id, date, from, text, files };
}

function sendMessage(ctx, body, user) {
  const { state } = ctx;
  const chat = chatOf(state, body.session_id);
  if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
  if (state.sendFailure)
    return failure(ctx.res, state.sendFailure.err, state.sendFailure.err_code, 200, state.sendFailure.fields);
  const clientId = body.client_message_id ?? body.meta?.client_message_id ?? null;
  const extra = { ...groupFiles(state, body.files), ...articleFieldsOf(body) };
  for (const key of ['entities', 'contact', 'location', 'structured_request']) {
    if (body[key] !== undefined) extra[key] = body[key];
  }
  const quoted = replyPreview(state, chat, body.reply_to);
  if (quoted) extra.reply_to = quoted;
  const message = appendOwnMessage(ctx, chat, user, {
    text: String(body.text ?? ''),
    client_message_id: clientId,
    meta: { ...(body.meta ?? {}), client_message_id: clientId },
    ...extra,
  });
  return envelope(
    ctx.res,
    { message },
    {
      session_id: chat.session_id,
      client_message_id: clientId,
      requested_session_id: body.session_id,
      requested_client_message_id: clientId,
      message,
    },
  );
}

/** Methods that answer from state; each gets (ctx, body, user) and answers itself. */
const METHODS = {
  init: (ctx, _body, user) =>
    envelope(ctx.res, {
      role: user.role ?? 'operator',
      can_create_group: ctx.state.canCreateGroup ?? true,
      server_icon: { url: '', width: 0, height: 0 },
      // The side modules the user sees, in order ({name, title?, setup?}), and those an admin could enable.
      modules: ctx.state.modules ?? [],
      modules_unavailable: ctx.state.modulesUnavailable ?? [],
    }),
  list: (ctx, body, user) => {
    const { state } = ctx;
    let chats = state.chats;
    if (body.scope === 'groups') chats = chats.filter((chat) => chat.type === 'group');
    if (body.scope === 'chats') chats = chats.filter((chat) => chat.type !== 'group');
    const q = typeof body.q === 'string' ? body.q.trim().toLowerCase() : '';
    if (q) chats = chats.filter((chat) => JSON.stringify(chat).toLowerCase().includes(q));
    const offset = Math.max(0, Number(body.offset ?? 0));
    const size = Math.max(1, Number(body.page_size ?? 20));
    const page = q ? chats : chats.slice(offset, offset + size);
    envelope(
      ctx.res,
      page.map((chat) => publicChat(chat, state.messages[chat.session_id] ?? [])),
      {
        me: { person_id: user.person_id ?? OPERATOR_PERSON_ID },
        paging: {
          offset,
          limit: size,
          page_size: size,
          total: chats.length,
          has_more: !q && offset + size < chats.length,
          next_offset: offset + page.length,
        },
        unread_summary: unreadSummaryOf(state),
        ...(state.preloadChat ? { preload_chat: state.preloadChat } : {}),
        ...(state.listExtras ?? {}),
      },
    );
  },
  selfChatGet: (ctx) => envelope(ctx.res, { id: SELF_CHAT_KEY, session_id: SELF_CHAT_KEY, session_key: SELF_CHAT_KEY }),
  featuredItems: (ctx) => envelope(ctx.res, null, { items: ctx.state.featuredItems ?? [] }),
  widgetBootstrap: (ctx) => envelope(ctx.res, { surface: 'list', open: false, items: ctx.state.featuredItems ?? [] }),
  crmConversationQueue: (ctx) => envelope(ctx.res, { configured: false, items: [] }),
  operatorChannels: (ctx) => envelope(ctx.res, null, { items: [] }),
  blockedRecipients: (ctx) => envelope(ctx.res, { items: ctx.state.blockedRecipients ?? [] }),
  replyDebtDismiss: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    chat.reply_debt = { reason: 'dismissed' };
    delete chat.awaiting_since;
    envelope(ctx.res, { acknowledged: true });
  },
  replyDebtRestore: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    chat.awaiting_since = new Date().toISOString().replace('T', ' ').slice(0, 19);
    chat.reply_debt = null;
    envelope(ctx.res, { restored: true });
  },
  scheduleBar: (ctx) => envelope(ctx.res, { lines: [] }),
  watchTouch: (ctx) => envelope(ctx.res, null),
  typing: (ctx) => envelope(ctx.res, null),
  sessionListPrefsPatch: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    const prefs = { ...(chat.list_prefs ?? {}) };
    for (const key of ['is_pinned', 'pin_order', 'color_token']) if (key in body) prefs[key] = body[key];
    chat.list_prefs = prefs;
    envelope(ctx.res, { list_prefs: prefs });
  },
  sessionPinnedReorder: (ctx, body) => {
    const keys = Array.isArray(body.session_ids) ? body.session_ids : [];
    keys.forEach((key, index) => {
      const chat = chatOf(ctx.state, key);
      if (chat) chat.list_prefs = { ...(chat.list_prefs ?? {}), is_pinned: true, pin_order: (index + 1) * 10 };
    });
    envelope(ctx.res, null);
  },
  // Addresses: session keys, "@name" of a public group and "self"; anything else is not found.
  linkResolve: (ctx, body) => {
    const address = String(body.address ?? '').trim();
    if (!address) return envelope(ctx.res, { status: 'invalid', address });
    if (address.toLowerCase() === 'self') return envelope(ctx.res, { status: 'ok', address, target_type: 'self' });
    const name = address.startsWith('@') ? address.slice(1).toLowerCase() : null;
    const chat = ctx.state.chats.find((entry) =>
      name ? String(entry.public_name ?? '').toLowerCase() === name : entry.session_id === address,
    );
    if (!chat) return envelope(ctx.res, { status: 'not_found', address });
    envelope(ctx.res, {
      status: 'ok',
      address,
      target_type: 'session',
      target_code: chat.session_id,
      session_key: chat.session_id,
      title: chat.chat_name ?? '',
    });
  },
  linkFor: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return envelope(ctx.res, { status: 'not_found' });
    const address = chat.type === 'group' && chat.public_name ? `@${chat.public_name}` : chat.session_id;
    envelope(ctx.res, { status: 'ok', version: 2, address, route: { address }, can_link_message: true });
  },
  data: (ctx, body, user) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    envelope(
      ctx.res,
      { ...chat, participants_all: chat.users ?? [] },
      {
        session: { session_id: chat.session_id, id: chat.session_pk, participants: chat.users ?? [] },
        me: { person_id: user.person_id ?? OPERATOR_PERSON_ID },
        modules: {},
      },
    );
  },
  sessionCapabilities: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
    envelope(ctx.res, { session_id: chat.session_id, can_send: true, can_edit: true, can_delete: true });
  },
  'messages/list': (ctx, body) => {
    const result = messagesList(ctx.state, body);
    if (result.error) return failure(ctx.res, ...result.error);
    send(ctx.res, 200, result.answer);
  },
  messagesTimeline: (ctx, body) =>
    envelope(ctx.res, null, {
      timeline_events: ctx.state.timelineEvents?.[body.session_id] ?? [],
      timeline_notices: ctx.state.timelineNotices?.[body.session_id] ?? [],
    }),
  sessionMarkUnread: (ctx) => envelope(ctx.res, null, { unread: 1 }),
  realtimeReplay: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    const after = Number(body.after_id ?? 0);
    const pruned = chat ? (ctx.state.realtimePrunedUpTo[chat.session_id] ?? 0) : 0;
    if (after < pruned) return envelope(ctx.res, { items: [], has_more: false, ledger_missing: true });
    const limit = Math.max(1, Math.min(500, Number(body.limit ?? 200)));
    const all = ctx.state.realtimeEvents.filter((e) => (!chat || e.session_id === chat.session_id) && e.id > after);
    const items = all.slice(0, limit);
    envelope(ctx.res, { items, has_more: all.length > limit, last_id: items.at(-1)?.id ?? after });
  },
  'message/send': (ctx, body, user) => sendMessage(ctx, body, user),
  'message/edit': (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    const message = chat && (ctx.state.messages[chat.session_id] ?? []).find((m) => m.id === Number(body.message_id));
    if (!message) return failure(ctx.res, 'Сообщение не найдено', 'message_not_found');
    message.text = String(body.text ?? '');
    applyArticleEdit(message, body);
    message.version = (message.version ?? 1) + 1;
    message.edited = { at: new Date().toISOString() };
    envelope(ctx.res, { message }, { message });
  },
  messageDelete: (ctx, body) => {
    const chat = chatOf(ctx.state, body.session_id);
    const list = chat ? (ctx.state.messages[chat.session_id] ?? []) : [];
    const at = list.findIndex((m) => m.id === Number(body.message_id));
    if (at < 0) return failure(ctx.res, 'Сообщение не найдено', 'message_not_found');
    list.splice(at, 1);
    // The backend's short answer: the plain text "ok".
    send(ctx.res, 200, 'ok', 'text/plain; charset=utf-8');
  },
};

const TRANSFER_METHODS = transferMethods(chatOf);
const READ_METHODS = readMethods(chatOf);
const BOT_MODE_METHODS = botModeMethods(chatOf);
const CHAT_ACTION_METHODS = chatActionMethods(chatOf);
const SEARCH_METHODS = searchMethods(chatOf);
const FILE_METHODS = messageFileMethods(chatOf);
const PIN_METHODS = pinMethods(chatOf);

export function handleChat(ctx) {
  if (!ctx.path.startsWith(PREFIX)) return false;
  const name = ctx.path.slice(PREFIX.length);
  if (ctx.method !== 'POST') {
    failure(ctx.res, 'method not allowed', 'method_not_allowed', 405);
    return true;
  }
  const user = chatApiUser(ctx);
  if (!user) return true;
  const method =
    METHODS[name] ??
    READ_METHODS[name] ??
    TRANSFER_METHODS[name] ??
    BOT_MODE_METHODS[name] ??
    CHAT_ACTION_METHODS[name] ??
    SEARCH_METHODS[name] ??
    FILE_METHODS[name] ??
    PIN_METHODS[name];
  if (!method) {
    failure(ctx.res, 'method not found', '10404');
    return true;
  }
  method(ctx, ctx.fields, user);
  return true;
}
