// Comment threads: whether the open chat takes comments, a thread page, the frames that may carry a comment, the
// message a comment answers and the answer to a sent comment.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { isPresent } from '../../lib/values';
import { aboutMessageIdOf } from './frame';
import { normalizeMessages } from './message';

export interface CommentsPlaces {
  /** `chatAcl.session`: the permissions answer's session record. */
  aclSession: unknown;
  /** `chatAcl.features`. */
  aclFeatures: unknown;
  /** `chat.activeChatMeta`. */
  meta: unknown;
  /** `chat.chatWindow`: the chat record the backend returned. */
  chatWindow: unknown;
}

/** The `comments` feature of the permissions answer is on unless it says false. */
export function commentsFeatureOn(features: unknown): boolean {
  return asRecord(features)?.comments !== false;
}

/** A group: `is_group` of the permissions' session, or a session or chat type "group". */
function isGroupChat(places: CommentsPlaces): boolean {
  const session = objectOrEmpty(places.aclSession);
  if (session.is_group === true) return true;
  const window = objectOrEmpty(places.chatWindow);
  const types = [
    session.type,
    objectOrEmpty(places.meta).type,
    window.type,
    asRecord(window.session_meta)?.type,
    asRecord(window.session)?.type,
  ];
  return types.some((type) => type === 'group');
}

/** A comments switch read as a number (1 is on) or, when not numeric, as a truthy value. */
function switchOn(value: unknown): boolean {
  const numeric =
    typeof value === 'number' || (typeof value === 'string' && value.trim() !== '' && !isNaN(Number(value)));
  return numeric ? Number(value) === 1 : Boolean(value);
}

/** Whether the chat allows comments: the permissions' boolean first, else the first switch the chat carries. */
function chatAllowsComments(places: CommentsPlaces): boolean {
  const session = objectOrEmpty(places.aclSession);
  if (typeof session.comments_enabled === 'boolean') return session.comments_enabled;
  const window = objectOrEmpty(places.chatWindow);
  const records = [
    objectOrEmpty(places.meta),
    objectOrEmpty(window.session_meta),
    objectOrEmpty(window.session),
    window,
  ];
  for (const record of records) {
    for (const key of ['comments_enabled', 'commentsEnabled']) {
      if (isPresent(record[key])) return switchOn(record[key]);
    }
  }
  return false;
}

/** Comments are possible in the open chat: a group, the feature not off, and the chat allowing them. */
export function commentsEnabledOf(places: CommentsPlaces): boolean {
  return isGroupChat(places) && commentsFeatureOn(places.aclFeatures) && chatAllowsComments(places);
}

/** A page of `messagesThreadList`: its comments (normalised) and whether it is the last page. */
export function threadPageOf(answer: { raw: unknown; data?: unknown }): { comments: AnyRecord[]; isLastPage: boolean } {
  const raw = objectOrEmpty(answer.raw);
  const comments = Array.isArray(answer.data) ? (answer.data as AnyRecord[]) : normalizeMessages(raw.data);
  return { comments, isLastPage: raw.is_last_page === true };
}

/**
 * The session a frame's message belongs to: the message's `session_id` or `session`, else those of the message
 * nested in it, else the frame's own.
 */
export function commentFrameSessionOf(frame: AnyRecord): unknown {
  const message = objectOrEmpty(frame.message);
  const nested = objectOrEmpty(message.message);
  for (const record of [message, nested, frame]) {
    const value = record.session_id ?? record.session;
    if (isPresent(value)) return value;
  }
  return undefined;
}

/** The message a delete frame removes: its record's `message_id`, else its `id`, as a number (NaN for none). */
export function deletedMessageIdOf(frame: AnyRecord): number {
  const value = aboutMessageIdOf(asRecord(frame.message));
  return isPresent(value) ? Number(value) : NaN;
}

/** The id of the message a record answers: its `replyTo` preview's id, else a numeric raw `reply_to`; 0 for none. */
export function answeredMessageIdOf(message: AnyRecord, raw?: AnyRecord | null): number {
  const preview = Number(asRecord(message.replyTo)?.id);
  if (Number.isFinite(preview) && preview > 0) return preview;
  for (const value of [message.reply_to, raw?.reply_to]) {
    const id = typeof value === 'number' || typeof value === 'string' ? Number(value) : NaN;
    if (Number.isFinite(id) && id > 0) return id;
  }
  return 0;
}

/** The answer to a sent comment: whether it succeeded, the backend's `err`, and the message it carries (if any). */
export function commentSendAnswerOf(answer: unknown): { ok: boolean; err: string; message: AnyRecord | null } {
  const record = objectOrEmpty(answer);
  const data = asRecord(record.data);
  return {
    ok: record.success === true,
    err: typeof record.err === 'string' ? record.err.trim() : '',
    message: asRecord(record.message) ?? asRecord(data?.message),
  };
}
