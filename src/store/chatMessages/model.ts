// The timeline state: every loaded message once (an entity table), the views (one per chat and filter) that order
// them, send placeholders until the server's copy arrives, and deleted ids that no later source may bring back.
import type { MessageRecord } from '../../api/messageAdapter';
import type { AnyRecord } from '../../api/records';
import { emptyDict } from '../../lib/dict';
import { rejectionOf } from '../rejection';
import { emptyTable, type KeyedTable } from './table';

export const ECHO_WINDOW_MS = 120_000;

export const TIMELINE_TEXTS = {
  chatIdEmpty: 'chatId is empty',
  aroundInvalid: 'aroundChatMessageId is invalid',
  noAnchor: 'no anchor to load newer from',
  aborted: 'aborted',
  headBehind: 'Cached message head is still behind the chat list',
  loadInitialFailed: 'load initial failed',
  loadMoreFailed: 'load more failed',
  loadAroundFailed: 'load around failed',
  loadNewerFailed: 'load newer failed',
  loadFailed: 'load failed',
  rootIdInvalid: 'rootId is invalid',
  resultIdEmpty: 'resultId is empty',
  inlineMessageIdEmpty: 'inlineMessageId is empty',
  refreshThreadFailed: 'refresh thread meta failed',
  recoverFailed: 'recover inline targets failed',
  chooseFailed: 'choose inline result failed',
} as const;

export type Message = MessageRecord & AnyRecord;

export interface ViewQuery {
  q?: unknown;
  tag_ids?: unknown;
  tag_mode?: unknown;
  [field: string]: unknown;
}

export interface TimelineView {
  viewId: string;
  chatId: string;
  query: ViewQuery;
  ids: number[];
  hasMore: boolean;
  hasMoreNewer: boolean;
  status: 'idle' | 'loading' | 'loadingMore' | 'failed';
  error?: string;
  cursorMode?: 'legacy' | 'timeline_v1';
  beforeCursor?: string | null;
  readState?: unknown;
  firstId?: number;
  lastId?: number;
  updatedAt: number;
}

export interface OutboxEntry {
  chatId: string;
  messageId: number;
  status: 'pending' | 'acked' | 'failed';
  createdAt: number;
  serverMessageId?: number;
  /** The send's parameters (client id included), kept so that a refused send can go out again as it was. */
  request?: AnyRecord;
  /** Why the backend refused it, as it said ('' when it gave no reason). */
  error?: string;
}

export type MessageTable = KeyedTable<Message>;

/** The maps are prototype-less: they are keyed by chats and ids from the wire. */
export interface ChatMessagesState {
  /** Every loaded message under its id as given (read through `messageOf`, never indexed). */
  entities: MessageTable;
  views: Record<string, TimelineView>;
  /** Per chat, the ids deleted there (a table of `true`). */
  removedIdsByChatId: Record<string, KeyedTable<true>>;
  outboxByClientMessageId: Record<string, OutboxEntry>;
  timelineNoticesByChatId: Record<string, unknown[]>;
  timelineEventsByChatId: Record<string, AnyRecord[]>;
}

export const initialState: ChatMessagesState = {
  entities: emptyTable(),
  views: emptyDict(),
  removedIdsByChatId: emptyDict(),
  outboxByClientMessageId: emptyDict(),
  timelineNoticesByChatId: emptyDict(),
  timelineEventsByChatId: emptyDict(),
};

export interface TimelineSnapshot {
  messages: Message[];
  hasMore: boolean;
  hasMoreNewer: boolean;
  cursorMode: 'legacy' | 'timeline_v1';
  beforeCursor: string | null;
  readState?: unknown;
  realtimeCursor?: number;
}

/** The part of the store the timeline thunks read. */
export interface TimelineRoot {
  chatMessages: ChatMessagesState;
  chat?: { chatId: string; activeChatMeta?: AnyRecord };
  wsEvents?: { realtimeCursorBySession: Record<string, number> };
}

export function failureOf(error: unknown, fallback: string, signal: AbortSignal): string {
  if (signal.aborted) return TIMELINE_TEXTS.aborted;
  return rejectionOf(error, fallback);
}
