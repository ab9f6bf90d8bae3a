// The comment-thread family: a root message's thread page (`messagesThreadList`) and meta (`messagesThreadMeta`),
// and `message/send` with `is_comment` 1 (stored in the thread, counted on its root, sent as a realtime frame).
// Other sends go on to the chat family.
//
// State (merged through /__control/state): `comments` {session key -> comment records}, each with `thread_root_id`
// and `reply_to` {id, from, text}; `commentPageSize` (default 20). A chat's `comments_enabled` 0 refuses comments.
import { chatApiUser, envelope, failure } from './http.mjs';
import { OPERATOR_PERSON_ID, recordRealtimeEvent } from './state.mjs';

const PREFIX = '/api/Chat/';

function chatOf(state, key) {
  const text = String(key ?? '').trim();
  return state.chats.find((chat) => chat.session_id === text || String(chat.session_pk) === text) ?? null;
}

const stamp = () => new Date().toISOString().replace('T', ' ').slice(0, 19);

/** A comment record as the thread answers and the frames carry it. */
export function commentRecord(id, rootId, text, { from, replyTo, at, ...extra } = {}) {
  return {
    id,
    chat_message_id: id,
    text,
    date: at ?? stamp(),
    from: from ?? { person_id: 22, name: 'Борис', avatar: '' },
    is_own: 0,
    is_comment: 1,
    thread_root_id: rootId,
    reply_to: replyTo ?? null,
    ...extra,
  };
}

/** The realtime frame of a new comment in a chat. */
export function commentFrame(sessionId, comment) {
  return { type: 'chat_new_message', session_id: sessionId, message: { ...comment, session_id: sessionId } };
}

const threadOf = (state, chat, rootId) =>
  (state.comments?.[chat.session_id] ?? [])
    .filter((comment) => Number(comment.thread_root_id) === rootId)
    .sort((a, b) => a.id - b.id);

function quoteOf(message) {
  return { id: message.id, from: message.from, text: message.text ?? '' };
}

function threadList(ctx, body) {
  const chat = chatOf(ctx.state, body.session_id);
  if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
  const rootId = Number(body.root_id);
  if (body.kind !== 'comment' || !(rootId > 0)) return failure(ctx.res, 'Неверный запрос', 'bad_request');
  const all = threadOf(ctx.state, chat, rootId);
  const before = Number(body.first_id);
  const older = before > 0 ? all.filter((comment) => comment.chat_message_id < before) : all;
  const size = ctx.state.commentPageSize ?? 20;
  const page = older.slice(Math.max(0, older.length - size));
  envelope(ctx.res, page, { session_id: chat.session_id, is_last_page: older.length <= size });
}

function threadMeta(ctx, body) {
  const chat = chatOf(ctx.state, body.session_id);
  if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
  const rootId = Number(body.root_id);
  const all = threadOf(ctx.state, chat, rootId);
  const thread = { root_id: rootId, comments_count: all.length, last_comment_at: all.at(-1)?.date ?? null };
  envelope(ctx.res, null, { thread });
}

/** `message/send` of a comment: the answered message is the root or a comment of its thread. */
function sendComment(ctx, body, user) {
  const { state } = ctx;
  const chat = chatOf(state, body.session_id);
  if (!chat) return failure(ctx.res, 'Чат не найден', 'chat_not_found');
  if (Number(chat.comments_enabled ?? 1) !== 1) return failure(ctx.res, 'comments_disabled', 'comments_disabled');
  const text = String(body.text ?? '').trim();
  if (!text) return failure(ctx.res, 'text_required', 'text_required');
  const replyId = Number(body.reply_to);
  const messages = state.messages[chat.session_id] ?? [];
  const comments = (state.comments ??= {})[chat.session_id] ?? [];
  const root = messages.find((message) => message.id === replyId);
  const answered = root ?? comments.find((comment) => comment.id === replyId);
  if (!answered) return failure(ctx.res, 'Сообщение не найдено', 'message_not_found');
  const rootId = root ? root.id : Number(answered.thread_root_id);
  const id = state.nextMessageId++;
  const comment = commentRecord(id, rootId, text, {
    from: { person_id: user.person_id ?? OPERATOR_PERSON_ID, name: user.name ?? '', avatar: '' },
    replyTo: quoteOf(answered),
    is_own: 1,
  });
  state.comments[chat.session_id] = [...comments, comment];
  const rootRecord = messages.find((message) => message.id === rootId);
  if (rootRecord) {
    const count = threadOf(state, chat, rootId).length;
    rootRecord.thread = { ...(rootRecord.thread ?? {}), root_id: rootId, comments_count: count };
  }
  const event = recordRealtimeEvent(state, chat.session_id, { type: 'chat_new_message', message: comment });
  if (!state.holdRealtime) ctx.realtime.broadcast(event);
  envelope(ctx.res, { message: comment }, { session_id: chat.session_id, message: comment });
}

const METHODS = {
  messagesThreadList: threadList,
  messagesThreadMeta: threadMeta,
};

export function handleComments(ctx) {
  if (!ctx.path.startsWith(PREFIX) || ctx.method !== 'POST') return false;
  const name = ctx.path.slice(PREFIX.length);
  const isComment = name === 'message/send' && Number(ctx.fields.is_comment) === 1;
  const method = isComment ? sendComment : METHODS[name];
  if (!method) return false;
  const user = chatApiUser(ctx);
  if (!user) return true;
  method(ctx, ctx.fields, user);
  return true;
}
