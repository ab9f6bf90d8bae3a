// Loading a view: the first page (from the message cache and replay when they are plugged in), older and newer
// pages, and a page around one message.
import { createAction, createAsyncThunk } from '@reduxjs/toolkit';
import { messagesList, messagesTimeline, type MessagesPage } from '../../api/chatApi';
import { readStateOf, windowOlderOf } from '../../api/decoders/messagePage';
import { chatMessageIdOf, messageIdsDiffer } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { learnSessionKey, toSessionKey } from '../../api/sessionKeys';
import {
  failureOf,
  TIMELINE_TEXTS,
  type Message,
  type TimelineRoot,
  type TimelineSnapshot,
  type TimelineView,
  type ViewQuery,
} from './model';
import { selectMessageView } from './selectors';
import { messageOf } from './timeline';
import { filterFields, isEmptyFilter, messageViewKey } from './viewKeys';

const PAGE_FULL = 20;

/**
 * The message cache and the replay runner live with the realtime store; they plug in here. Until they do, a
 * first load always fetches a full page.
 */
export interface TimelineReplay {
  loadSnapshot(chatId: string): Promise<TimelineSnapshot | null> | TimelineSnapshot | null;
  canReplayFromCache(input: { hasIds: boolean; emptyFilter: boolean; hasCursor: boolean; cursor: number }): boolean;
  replay(
    chatId: string,
    afterCursor: number,
    dispatch: (action: unknown) => unknown,
    signal: AbortSignal,
  ): Promise<void>;
}

let timelineReplay: TimelineReplay | null = null;

export function registerTimelineReplay(replay: TimelineReplay | null): void {
  timelineReplay = replay;
}

export interface LoadArg {
  chatId: unknown;
  query?: ViewQuery;
  forceSnapshot?: boolean;
  resetToHead?: boolean;
}

export interface PagePayload {
  chatId: string;
  viewId: string;
  query: ViewQuery;
  messages: Message[];
  rawList: unknown[];
  readState?: unknown;
  window?: unknown;
  hasMore: boolean;
  cursorMode?: 'legacy' | 'timeline_v1';
  beforeCursor?: string | null;
  timelineNotices?: unknown[];
  timelineEvents?: AnyRecord[];
  /** A full page fetched because the cached view could not be brought up to date. */
  replacesStaleView?: boolean;
}

function hasMoreOf(page: MessagesPage): boolean {
  if (typeof page.page.hasMore === 'boolean') return page.page.hasMore;
  const last = asRecord(page.raw)?.is_last_page;
  if (typeof last === 'boolean') return !last;
  return page.data.length >= PAGE_FULL;
}

function listOf(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function pagePayload(chatId: string, query: ViewQuery, page: MessagesPage): PagePayload {
  const raw = asRecord(page.raw) ?? {};
  return {
    chatId,
    viewId: messageViewKey(chatId, query),
    query,
    messages: page.data,
    rawList: listOf(raw.data),
    readState: readStateOf(raw),
    window: raw.window,
    hasMore: hasMoreOf(page),
    cursorMode: page.page.mode,
    beforeCursor: page.page.nextBeforeCursor,
    timelineNotices: listOf(raw.timeline_notices),
    timelineEvents: listOf(raw.timeline_events) as AnyRecord[],
  };
}

export const setRealtimeSnapshotCursor = (payload: { sessionId: string; cursor: number }) => ({
  type: 'wsEvents/setRealtimeSnapshotCursor',
  payload,
});

export type HydratePayload = { chatId: unknown; query?: ViewQuery } & Partial<TimelineSnapshot>;

/** Shows a cached snapshot in a view that holds nothing yet. */
export const hydrateViewFromCache = createAction<HydratePayload>('chatMessages/hydrateViewFromCache');

async function timelineEventsFor(view: TimelineView, root: TimelineRoot, chatId: string, signal: AbortSignal) {
  const body: AnyRecord = { session_id: chatId };
  if (view.hasMore) {
    const since = view.ids
      .map((id) => asRecord(messageOf(root.chatMessages, id)?.timeline)?.sent_at)
      .find((value) => typeof value === 'string' && value);
    if (!since) return null;
    body.since = since;
  }
  try {
    const answer = await messagesTimeline(body, { suppressErrorAlert: true, signal });
    if (answer.success === false) return null;
    return { timelineEvents: listOf(answer.timeline_events), timelineNotices: listOf(answer.timeline_notices) };
  } catch {
    return null;
  }
}

export const loadInitial = createAsyncThunk<PagePayload, LoadArg, { state: TimelineRoot; rejectValue: string }>(
  'chatMessages/loadInitial',
  async (arg, { getState, dispatch, signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const query = arg.query ?? {};
    const emptyFilter = isEmptyFilter(query);
    let replayFailed = false;
    try {
      if (timelineReplay && emptyFilter && !selectMessageView(getState(), chatId, query)?.ids.length) {
        try {
          const snapshot = await timelineReplay.loadSnapshot(chatId);
          if (snapshot) {
            dispatch(hydrateViewFromCache({ chatId, query, ...snapshot }));
            if ((snapshot.realtimeCursor ?? 0) > 0) {
              dispatch(setRealtimeSnapshotCursor({ sessionId: chatId, cursor: snapshot.realtimeCursor! }));
            }
          }
        } catch {
          /* a broken snapshot only costs a full load */
        }
      }
      const view = selectMessageView(getState(), chatId, query);
      const cursors = getState().wsEvents?.realtimeCursorBySession ?? {};
      const hasCursor = Object.prototype.hasOwnProperty.call(cursors, chatId);
      const cursor = Number(cursors[chatId] ?? 0);
      if (
        timelineReplay &&
        view &&
        !arg.forceSnapshot &&
        timelineReplay.canReplayFromCache({ hasIds: view.ids.length > 0, emptyFilter, hasCursor, cursor })
      ) {
        try {
          const events = timelineEventsFor(view, getState(), chatId, signal);
          await timelineReplay.replay(chatId, cursor, (action) => dispatch(action as never), signal);
          const root = getState();
          const current = selectMessageView(root, chatId, query) ?? view;
          if (root.chat?.chatId === chatId) {
            const head = root.chat.activeChatMeta?.last_chat_message_id;
            const last = [...current.ids]
              .reverse()
              .map((id) => chatMessageIdOf(messageOf(root.chatMessages, id)))
              .find((value) => value !== undefined && value > 0);
            if (messageIdsDiffer(head, last)) throw new Error(TIMELINE_TEXTS.headBehind);
          }
          const found = await events;
          const payload: PagePayload = {
            chatId,
            viewId: messageViewKey(chatId, query),
            query,
            messages: [],
            rawList: [],
            hasMore: current.hasMore,
            cursorMode: current.cursorMode ?? 'legacy',
            beforeCursor: current.beforeCursor ?? null,
          };
          if ('readState' in current) payload.readState = current.readState;
          if (found) Object.assign(payload, found);
          return payload;
        } catch (error) {
          if (signal.aborted) return rejectWithValue(TIMELINE_TEXTS.aborted);
          void error;
          replayFailed = true;
        }
      }
      const page = await messagesList(
        { session_id: chatId, timeline_version: 1, include_timeline_events: 1, ...filterFields(query) },
        { signal },
      );
      if (asRecord(page.raw)?.session_id !== undefined) learnSessionKey(page.raw);
      if (emptyFilter && page.realtimeSnapshotCursor.known) {
        dispatch(setRealtimeSnapshotCursor({ sessionId: chatId, cursor: page.realtimeSnapshotCursor.cursor }));
      }
      const payload = pagePayload(chatId, query, page);
      if (replayFailed) payload.replacesStaleView = true;
      return payload;
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.loadInitialFailed, signal));
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      if (!chatId) return false;
      return selectMessageView(getState(), chatId, arg.query)?.status !== 'loading';
    },
  },
);

export const loadMore = createAsyncThunk<PagePayload, LoadArg, { state: TimelineRoot; rejectValue: string }>(
  'chatMessages/loadMore',
  async (arg, { getState, signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const query = arg.query ?? {};
    const view = selectMessageView(getState(), chatId, query)!;
    const body: AnyRecord = {
      session_id: chatId,
      timeline_version: 1,
      include_timeline_events: 1,
      ...filterFields(query),
    };
    if (view.cursorMode === 'timeline_v1' && view.beforeCursor) {
      body.before_cursor = view.beforeCursor;
    } else {
      const loaded = getState().chatMessages;
      const chatIds = view.ids
        .map((id) => chatMessageIdOf(messageOf(loaded, id)))
        .filter((value): value is number => value !== undefined && value > 0);
      const first = chatIds.length ? Math.min(...chatIds) : view.ids[0];
      body.first_id = String(first);
    }
    try {
      return pagePayload(chatId, query, await messagesList(body, { signal }));
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.loadMoreFailed, signal));
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      const view = chatId ? selectMessageView(getState(), chatId, arg.query) : undefined;
      return Boolean(view && view.hasMore && view.status !== 'loading' && view.status !== 'loadingMore');
    },
  },
);

export interface AroundArg {
  chatId: unknown;
  aroundChatMessageId: unknown;
  before?: number;
  after?: number;
  query?: ViewQuery;
}

export const loadAround = createAsyncThunk<PagePayload, AroundArg, { state: TimelineRoot; rejectValue: string }>(
  'chatMessages/loadAround',
  async (arg, { signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    if (!chatId) return rejectWithValue(TIMELINE_TEXTS.chatIdEmpty);
    const around = Number(arg.aroundChatMessageId);
    if (!Number.isFinite(around) || around <= 0) return rejectWithValue(TIMELINE_TEXTS.aroundInvalid);
    const query = arg.query ?? {};
    try {
      const page = await messagesList(
        {
          session_id: chatId,
          timeline_version: 1,
          around_chat_message_id: around,
          before: arg.before ?? 20,
          after: arg.after ?? 40,
          ...filterFields(query),
        },
        { signal },
      );
      const payload = pagePayload(chatId, query, page);
      const older = windowOlderOf(page.window);
      payload.hasMore = older === undefined ? true : Boolean(older);
      return payload;
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.loadAroundFailed, signal));
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      const status = chatId ? selectMessageView(getState(), chatId, arg.query)?.status : undefined;
      return status !== 'loading' && status !== 'loadingMore';
    },
  },
);

export const loadNewer = createAsyncThunk<PagePayload, LoadArg, { state: TimelineRoot; rejectValue: string }>(
  'chatMessages/loadNewer',
  async (arg, { getState, signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const query = arg.query ?? {};
    const view = selectMessageView(getState(), chatId, query)!;
    const loaded = getState().chatMessages;
    const anchor = [...view.ids]
      .reverse()
      .map((id) => chatMessageIdOf(messageOf(loaded, id)))
      .find((value) => value !== undefined && value > 0);
    if (anchor === undefined) return rejectWithValue(TIMELINE_TEXTS.noAnchor);
    try {
      const page = await messagesList(
        {
          session_id: chatId,
          timeline_version: 1,
          around_chat_message_id: anchor,
          before: 1,
          after: 40,
          ...filterFields(query),
        },
        { signal },
      );
      return { ...pagePayload(chatId, query, page), hasMore: true };
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.loadNewerFailed, signal));
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      const view = chatId ? selectMessageView(getState(), chatId, arg.query) : undefined;
      return Boolean(view && view.hasMoreNewer && view.status !== 'loading' && view.status !== 'loadingMore');
    },
  },
);
