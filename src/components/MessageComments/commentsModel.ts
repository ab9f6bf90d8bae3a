// The comment thread of one root message: its state, the order of its comments, the frames that change it, and
// the texts the drawer derives from records. Pure: the drawer's hooks dispatch into `threadReducer`.
import { answeredMessageIdOf, commentFrameSessionOf, deletedMessageIdOf } from '../../api/decoders/comments';
import { frameCommentRootOf, isFrameComment, messageFieldsOf } from '../../api/decoders/message';
import type { AnyRecord } from '../../api/records';
import { isSameSession } from '../../api/sessionKeys';
import { frameMessageRecord } from '../../store/chatMessages/frames';
import { COMMENTS_TEXTS as T } from './texts';

export interface ThreadState {
  comments: AnyRecord[];
  hasMore: boolean;
  loading: boolean;
  loadingMore: boolean;
  /** The first page has answered (the header then counts the listed comments). */
  loaded: boolean;
  error: string;
}

export const EMPTY_THREAD: ThreadState = {
  comments: [],
  hasMore: false,
  loading: false,
  loadingMore: false,
  loaded: false,
  error: '',
};

export type ThreadAction =
  | { type: 'reset' }
  | { type: 'loadStart' }
  | { type: 'loaded'; comments: AnyRecord[]; hasMore: boolean }
  | { type: 'loadFailed'; error: string }
  | { type: 'moreStart' }
  | { type: 'moreLoaded'; comments: AnyRecord[]; hasMore: boolean }
  | { type: 'moreFailed' }
  | { type: 'noMore' }
  | { type: 'frame'; frame: AnyRecord; chatId: string; rootId: number }
  | { type: 'sent'; message: AnyRecord; rootId: number };

// ---- order ---------------------------------------------------------------------------------------------------

const NAIVE_DATE_TIME = /^\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}(:\d{2}(\.\d+)?)?$/;

/** Milliseconds of a message date; a date-time without a zone is UTC. NaN when it does not parse. */
export function commentTime(value: unknown): number {
  if (typeof value !== 'string' || !value.trim()) return NaN;
  const text = value.trim();
  return Date.parse(NAIVE_DATE_TIME.test(text) ? `${text.replace(' ', 'T')}Z` : text);
}

const idOf = (message: AnyRecord) => Number(message.id);

/** By `date` ascending; ties and dates that do not parse by `id`. */
export function compareComments(a: AnyRecord, b: AnyRecord): number {
  const left = commentTime(a.date);
  const right = commentTime(b.date);
  if (Number.isFinite(left) && Number.isFinite(right) && left !== right) return left - right;
  return (idOf(a) || 0) - (idOf(b) || 0);
}

export function sortComments(comments: readonly AnyRecord[]): AnyRecord[] {
  return [...comments].sort(compareComments);
}

function isListed(comments: readonly AnyRecord[], id: number): boolean {
  return comments.some((comment) => idOf(comment) === id);
}

/** An older page in front of the list: only comments not listed yet, then the whole list in order again. */
export function withOlder(comments: readonly AnyRecord[], older: readonly AnyRecord[]): AnyRecord[] {
  const fresh = older.filter((comment) => !isListed(comments, idOf(comment)));
  return sortComments([...fresh, ...comments]);
}

// ---- live frames ---------------------------------------------------------------------------------------------

/**
 * The thread a new comment belongs to: its `thread_root_id`, else the root when it answers the root, else the
 * root when it answers a listed comment (a listed comment is in this thread). 0 when none of these holds.
 */
export function commentRootOf(
  message: AnyRecord,
  raw: AnyRecord,
  rootId: number,
  comments: readonly AnyRecord[],
): number {
  const given = frameCommentRootOf(message, raw);
  if (Number.isFinite(given) && given > 0) return given;
  const answered = answeredMessageIdOf(message, raw);
  if (answered === rootId) return rootId;
  const listed = comments.find((comment) => idOf(comment) === answered);
  if (!listed) return 0;
  const listedRoot = Number(listed.thread_root_id);
  return Number.isFinite(listedRoot) && listedRoot > 0 ? listedRoot : rootId;
}

export type FrameChange = { add: AnyRecord } | { remove: number } | null;

/** What a realtime frame changes in the open thread of `rootId` in chat `chatId`. */
export function frameChange(
  frame: AnyRecord,
  chatId: string,
  rootId: number,
  comments: readonly AnyRecord[],
): FrameChange {
  if (frame.type !== 'chat_new_message' && frame.type !== 'chat_delete_message') return null;
  if (!chatId || !(rootId > 0) || !isSameSession(commentFrameSessionOf(frame), chatId)) return null;
  if (frame.type === 'chat_delete_message') {
    const id = deletedMessageIdOf(frame);
    return Number.isFinite(id) && isListed(comments, id) ? { remove: id } : null;
  }
  const raw = frame.message && typeof frame.message === 'object' ? (frame.message as AnyRecord) : null;
  const message = frameMessageRecord(raw);
  if (!raw || !message || !isFrameComment(message, raw)) return null;
  if (commentRootOf(message, raw, rootId, comments) !== rootId) return null;
  return isListed(comments, idOf(message)) ? null : { add: message };
}

function applyChange(state: ThreadState, change: FrameChange): ThreadState {
  if (!change) return state;
  if ('remove' in change) {
    return { ...state, comments: state.comments.filter((comment) => idOf(comment) !== change.remove) };
  }
  return { ...state, comments: sortComments([...state.comments, change.add]) };
}

export function threadReducer(state: ThreadState, action: ThreadAction): ThreadState {
  switch (action.type) {
    case 'reset':
      return EMPTY_THREAD;
    case 'loadStart':
      return { ...state, loading: true, error: '' };
    case 'loaded':
      return {
        ...state,
        loading: false,
        loaded: true,
        error: '',
        comments: sortComments(action.comments),
        hasMore: action.hasMore,
      };
    case 'loadFailed':
      return { ...state, loading: false, loaded: true, error: action.error, comments: [], hasMore: false };
    case 'moreStart':
      return { ...state, loadingMore: true };
    case 'moreLoaded':
      return {
        ...state,
        loadingMore: false,
        comments: withOlder(state.comments, action.comments),
        hasMore: action.hasMore,
      };
    case 'moreFailed':
      return { ...state, loadingMore: false };
    case 'noMore':
      return { ...state, loadingMore: false, hasMore: false };
    case 'frame':
      return applyChange(state, frameChange(action.frame, action.chatId, action.rootId, state.comments));
    case 'sent': {
      // The answer's record of a sent comment; the realtime frame that follows finds it listed.
      const { rootId } = action;
      const message = frameMessageRecord(action.message);
      if (!message || !(idOf(message) > 0) || isListed(state.comments, idOf(message))) return state;
      if (commentRootOf(message, action.message, rootId, state.comments) !== rootId) return state;
      return applyChange(state, { add: message });
    }
  }
}

/** The oldest listed comment's chat message id, the cursor of the next older page; 0 when it has none. */
export function olderCursorOf(comments: readonly AnyRecord[]): number {
  const oldest = comments[0];
  const id = Number(oldest?.chat_message_id);
  return Number.isFinite(id) && id > 0 ? id : 0;
}

// ---- texts ---------------------------------------------------------------------------------------------------

/** The header: "Комментарии", and " · {count}" when the count is positive. */
export function headerTitle(count: number): string {
  return count > 0 ? `${T.title} · ${count}` : T.title;
}

/** The listed comments once loaded, else the root's `thread.comments_count`. */
export function headerCount(thread: Pick<ThreadState, 'loaded' | 'comments'>, root: AnyRecord | null): number {
  if (thread.loaded) return thread.comments.length;
  const count = Number((root?.thread as AnyRecord | undefined)?.comments_count);
  return Number.isFinite(count) && count > 0 ? count : 0;
}

/** A record's text trimmed, or "—" when it is empty. */
export function textOrDash(value: unknown): string {
  const text = typeof value === 'string' ? value.trim() : '';
  return text || T.noText;
}

export function authorOf(message: AnyRecord | null | undefined): string {
  return message ? messageFieldsOf(message).userName.trim() : '';
}

/** The answered comment's text in the footer: trimmed, "—" when empty, cut to 80 characters with "…". */
export function replyPreviewText(message: AnyRecord): string {
  const text = textOrDash(message.text);
  const chars = Array.from(text);
  return chars.length > 80 ? `${chars.slice(0, 80).join('')}…` : text;
}

/** The reply line of a comment that answers another comment (not the root); null otherwise. */
export function replyLineOf(comment: AnyRecord, rootId: number, comments: readonly AnyRecord[]): string | null {
  const reply = comment.replyTo as AnyRecord | undefined;
  const answered = answeredMessageIdOf(comment);
  if (!reply || !(answered > 0) || answered === rootId) return null;
  const listed = comments.find((entry) => idOf(entry) === answered);
  const name = (typeof reply.userName === 'string' ? reply.userName.trim() : '') || authorOf(listed) || T.message;
  return `↩ ${name}: ${textOrDash(reply.text)}`;
}

/** Hours and minutes of a date in local time, two digits each; '' when it does not parse. */
export function timeLabel(value: unknown): string {
  const time = commentTime(value);
  if (!Number.isFinite(time)) return '';
  const date = new Date(time);
  return `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
}

/** The input's placeholder. */
export function inputPlaceholder(enabled: boolean, replyTarget: AnyRecord | null): string {
  if (!enabled) return T.disabled;
  if (replyTarget) {
    const author = authorOf(replyTarget);
    return author ? T.replyTo(author) : T.replyPlain;
  }
  return T.write;
}
