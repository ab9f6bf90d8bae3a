// Message timelines: every loaded message once, the views (one per chat and filter) that order them, send
// placeholders until the server's copy arrives, and deleted ids that no later source may bring back.
import { createAsyncThunk, createSlice, current, isDraft, type PayloadAction, type Reducer } from '@reduxjs/toolkit';
import {
  inlineResultChosen,
  inlineTargetsState,
  messageSendRequest,
  messagesList,
  messagesThreadMeta,
  messagesTimeline,
  type MessagesPage,
} from '../api/chatApi';
import { contactGateError, eventsInResponse } from '../api/errors';
import {
  chatMessageIdOf,
  compareTimelineMessages,
  isoLike,
  mergeTimelineMeta,
  messageIdsDiffer,
  normalizeKeyboard,
  normalizeMessage,
  normalizeTimelineMeta,
  type MessageRecord,
} from '../api/messageAdapter';
import { defaultUserAvatarUrl, getMyPersonId } from '../api/person';
import { asRecord, isTruthyFlag, type AnyRecord } from '../api/records';
import { isSameSession, learnSessionKey, toSessionKey } from '../api/sessionKeys';
import { frameChatOf, hasAnyKey, positiveNumber } from './realtimeFrames';
import { ownedInBatch, ownInBatch } from './frameBatch';
import { rejectionOf } from './rejection';
import { isFrameAction, wsEventReceived } from './wsActions';

export const ECHO_WINDOW_MS = 120_000;
const PAGE_FULL = 20;
const SIGNATURE_FIELDS = [
  'visible_operator_signature',
  'visible_operator_signature_version',
  'visible_operator_signature_person_id',
  'visible_operator_signature_identity_id',
  'visible_operator_signature_name',
  'visible_operator_signature_bot_identity_id',
  'visible_operator_signature_bot_name',
];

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

// ---- types ---------------------------------------------------------------------------------------------------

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
}

export interface ChatMessagesState {
  ids: number[];
  entities: Record<string, Message>;
  views: Record<string, TimelineView>;
  removedIdsByChatId: Record<string, Record<string, true>>;
  outboxByClientMessageId: Record<string, OutboxEntry>;
  timelineNoticesByChatId: Record<string, unknown[]>;
  timelineEventsByChatId: Record<string, AnyRecord[]>;
}

const initialState: ChatMessagesState = {
  ids: [],
  entities: {},
  views: {},
  removedIdsByChatId: {},
  outboxByClientMessageId: {},
  timelineNoticesByChatId: {},
  timelineEventsByChatId: {},
};

// ---- view keys -----------------------------------------------------------------------------------------------

function normalizedFilter(query: ViewQuery | undefined) {
  const q =
    typeof query?.q === 'string'
      ? query.q.trim()
      : query?.q === undefined || query?.q === null
        ? ''
        : String(query.q).trim();
  const tags = Array.isArray(query?.tag_ids)
    ? (query.tag_ids as unknown[])
        .map(Number)
        .filter((value) => Number.isFinite(value))
        .sort((a, b) => a - b)
    : [];
  const mode = query?.tag_mode === undefined || query?.tag_mode === null ? '' : String(query.tag_mode);
  return { q: q || null, tag_ids: tags.length ? tags : null, tag_mode: mode || null };
}

export function isEmptyFilter(query: ViewQuery | undefined): boolean {
  const filter = normalizedFilter(query);
  return filter.q === null && filter.tag_ids === null && filter.tag_mode === null;
}

export function messageViewKey(chatId: unknown, query?: ViewQuery): string {
  return `${toSessionKey(chatId)}|${JSON.stringify(normalizedFilter(query))}`;
}

function filterFields(query: ViewQuery | undefined): AnyRecord {
  const filter = normalizedFilter(query);
  const out: AnyRecord = {};
  if (filter.q !== null) out.q = filter.q;
  if (filter.tag_ids !== null) out.tag_ids = filter.tag_ids;
  if (filter.tag_mode !== null) out.tag_mode = filter.tag_mode;
  return out;
}

// ---- placeholder ids -----------------------------------------------------------------------------------------

export function textHash(text: string): number {
  let hash = 0;
  for (let index = 0; index < text.length; index += 1) hash = (Math.imul(hash, 31) + text.charCodeAt(index)) | 0;
  return hash;
}

export function placeholderIdOf(clientMessageId: string): number {
  return -Math.max(1, Math.abs(textHash(clientMessageId)));
}

// ---- state helpers -------------------------------------------------------------------------------------------

function ensureView(state: ChatMessagesState, chatId: string, query: ViewQuery = {}): TimelineView {
  const viewId = messageViewKey(chatId, query);
  let view = state.views[viewId];
  if (!view) {
    view = {
      viewId,
      chatId,
      query,
      ids: [],
      hasMore: false,
      hasMoreNewer: false,
      status: 'idle',
      updatedAt: Date.now(),
    };
    state.views[viewId] = view;
  } else {
    view.chatId = chatId;
  }
  return view;
}

function setViewIds(view: TimelineView, ids: number[]): void {
  view.ids = ids;
  view.firstId = ids[0];
  view.lastId = ids[ids.length - 1];
  if (!ids.length) {
    delete view.firstId;
    delete view.lastId;
  }
  view.updatedAt = Date.now();
}

function messageFor(state: ChatMessagesState, id: number): AnyRecord {
  return state.entities[String(id)] ?? { id, date: '' };
}

function mergeIds(state: ChatMessagesState, current: number[], incoming: number[]): number[] {
  const seen = new Set<number>();
  const out: number[] = [];
  for (const value of [...current, ...incoming]) {
    const id = Number(value);
    if (!Number.isFinite(id) || seen.has(id)) continue;
    seen.add(id);
    out.push(id);
  }
  return out.sort((a, b) => compareTimelineMessages(messageFor(state, a), messageFor(state, b)));
}

/** The plain array behind a draft: reading a long draft array element by element goes through the proxy. */
function plain<T>(value: T): T {
  return isDraft(value) ? current(value as never) : value;
}

/** A copy with one more id (a plain copy is the fastest way to grow a long id list immutably). */
function appended(ids: number[], id: number): number[] {
  const next = ids.slice();
  next.push(id);
  return next;
}

/** Adds one id in timeline order; a live message usually lands at the end, so that is tried first. */
function insertId(state: ChatMessagesState, draftIds: number[], id: number): number[] {
  const ids = plain(draftIds);
  if (ids.includes(id)) return mergeIds(state, ids, []);
  const message = messageFor(state, id);
  const before = (other: number) => compareTimelineMessages(messageFor(state, other), message) <= 0;
  if (!ids.length || before(ids[ids.length - 1])) return appended(ids, id);
  let low = 0;
  let high = ids.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (before(ids[mid])) low = mid + 1;
    else high = mid;
  }
  return [...ids.slice(0, low), id, ...ids.slice(low)];
}

function overlaps(a: number[], b: number[]): boolean {
  if (!a.length || !b.length) return true;
  const set = new Set(a);
  return b.some((id) => set.has(id));
}

function isRemoved(state: ChatMessagesState, chatId: string, id: number): boolean {
  return Boolean(state.removedIdsByChatId[chatId]?.[String(id)]);
}

function upsert(state: ChatMessagesState, message: Message): void {
  const key = String(message.id);
  if (!state.entities[key]) state.ids.push(Number(message.id));
  state.entities[key] = message;
}

function removeEverywhere(state: ChatMessagesState, id: number, chatId?: string): void {
  const key = String(id);
  if (state.entities[key]) {
    delete state.entities[key];
    state.ids = state.ids.filter((entry) => entry !== id);
  }
  for (const view of Object.values(state.views)) {
    if (chatId !== undefined && view.chatId !== chatId) continue;
    if (view.ids.includes(id))
      setViewIds(
        view,
        view.ids.filter((entry) => entry !== id),
      );
  }
}

function viewsOfChat(state: ChatMessagesState, chatId: string): TimelineView[] {
  return Object.values(state.views).filter((view) => view.chatId === chatId);
}

/** Steps shared by every incoming copy: signature carry and timeline meta merge. */
function prepareIncoming(state: ChatMessagesState, message: Message): Message {
  const loaded = state.entities[String(message.id)];
  const out: Message = { ...message };
  if (loaded) {
    const loadedMeta = asRecord(loaded.meta) ?? {};
    const meta = asRecord(out.meta) ?? {};
    if (loadedMeta.visible_operator_signature !== undefined && meta.visible_operator_signature === undefined) {
      const carried: AnyRecord = { ...meta };
      for (const field of SIGNATURE_FIELDS) if (field in loadedMeta) carried[field] = loadedMeta[field];
      out.meta = carried;
    }
  }
  // Cached copies may carry the timeline meta as it was sent; merging reads the normalised form.
  const merged = mergeTimelineMeta(normalizeTimelineMeta(loaded?.timeline), normalizeTimelineMeta(out.timeline));
  if (merged) {
    out.timeline = merged;
    if (merged.sent_at) out.date = merged.sent_at;
  }
  return out;
}

function clientIdOf(message: AnyRecord): string {
  const meta = asRecord(message.meta) ?? {};
  for (const value of [
    message.client_message_id,
    message.clientMessageId,
    meta.client_message_id,
    meta.clientMessageId,
  ]) {
    if ((typeof value === 'string' || typeof value === 'number') && String(value).trim()) return String(value).trim();
  }
  return '';
}

function hasAttachments(message: AnyRecord): boolean {
  return (Array.isArray(message.files) && message.files.length > 0) || message.has_attachments === true;
}

function isWebEcho(message: AnyRecord): boolean {
  for (const incoming of [asRecord(message.incoming), asRecord(asRecord(message.payload)?.incoming)]) {
    if (
      incoming &&
      String(incoming.channel ?? '').toLowerCase() === 'web' &&
      String(incoming.provider ?? '').toLowerCase() === 'dezavu'
    ) {
      return true;
    }
  }
  return false;
}

function removePlaceholderFor(state: ChatMessagesState, clientId: string): void {
  const entry = state.outboxByClientMessageId[clientId];
  if (entry) {
    if (entry.messageId < 0) removeEverywhere(state, entry.messageId, entry.chatId);
    delete state.outboxByClientMessageId[clientId];
    return;
  }
  for (const message of Object.values(state.entities)) {
    if (Number(message.id) < 0 && clientIdOf(message) === clientId) removeEverywhere(state, Number(message.id));
  }
}

/** Ties a server copy to the send it answers and removes that send's placeholder. */
function matchEcho(state: ChatMessagesState, chatId: string, message: Message, realtime: boolean): Message {
  const id = Number(message.id);
  if (!(id >= 0)) return message;
  let clientId = clientIdOf(message);
  if (!clientId) {
    const loaded = state.entities[String(id)];
    if (loaded) clientId = clientIdOf(loaded);
  }
  if (!clientId) {
    clientId =
      Object.entries(state.outboxByClientMessageId).find(([, entry]) => entry.serverMessageId === id)?.[0] ?? '';
  }
  // A frame record kept as sent (no sender to normalise) still says `is_own`.
  const own = message.isOwn === true || isTruthyFlag(message.is_own) || (realtime && isWebEcho(message));
  const text = typeof message.text === 'string' ? message.text.trim() : '';
  if (!clientId && own && text) {
    const now = Date.now();
    for (const [candidate, entry] of Object.entries(state.outboxByClientMessageId)) {
      if (entry.chatId !== chatId || entry.status === 'failed' || now - entry.createdAt > ECHO_WINDOW_MS) continue;
      const placeholder = state.entities[String(entry.messageId)];
      if (!placeholder || entry.messageId >= 0) continue;
      if (String(placeholder.text ?? '').trim() !== text) continue;
      if (hasAttachments(placeholder) !== hasAttachments(message)) continue;
      clientId = candidate;
      break;
    }
  }
  if (!clientId) return message;
  const out: Message = {
    ...message,
    meta: { ...(asRecord(message.meta) ?? {}), client_message_id: clientId },
  };
  if (!out.client_message_id) out.client_message_id = clientId;
  removePlaceholderFor(state, clientId);
  return out;
}

/** Prepares, matches and stores a fetched page; answers the ids that were kept. */
function takePage(state: ChatMessagesState, chatId: string, messages: Message[]): number[] {
  const ids: number[] = [];
  for (const raw of messages) {
    const id = Number(raw.id);
    if (!Number.isFinite(id) || isRemoved(state, chatId, id)) continue;
    const message = matchEcho(state, chatId, prepareIncoming(state, raw), false);
    upsert(state, message);
    ids.push(id);
  }
  return ids;
}

function deliverySummary(status: string) {
  return {
    total: 1,
    queued: status === 'pending' ? 1 : 0,
    sent: status === 'acked' || status === 'sent' ? 1 : 0,
    delivered: 0,
    read: 0,
    failed: status === 'failed' ? 1 : 0,
    has_errors: status === 'failed',
  };
}

function setOutboxStatus(state: ChatMessagesState, clientId: string, status: OutboxEntry['status']): void {
  const entry = state.outboxByClientMessageId[clientId];
  if (!entry) return;
  entry.status = status;
  const placeholder = state.entities[String(entry.messageId)];
  if (placeholder) {
    placeholder.client_outbox_status = status;
    placeholder.delivery_summary = deliverySummary(status);
    placeholder.meta = { ...(asRecord(placeholder.meta) ?? {}), client_outbox_status: status };
  }
}

function sortedEvents(list: AnyRecord[]): AnyRecord[] {
  return [...list].sort((a, b) => {
    const ka = String(a.sort_key ?? '');
    const kb = String(b.sort_key ?? '');
    if (ka !== kb) return ka < kb ? -1 : 1;
    return Number(a.id) - Number(b.id);
  });
}

function mergeEvents(current: AnyRecord[], incoming: AnyRecord[]): AnyRecord[] {
  const byId = new Map<number, AnyRecord>();
  const loose: AnyRecord[] = [];
  for (const event of [...current, ...incoming]) {
    const id = Number(event.id);
    if (id > 0) byId.set(id, event);
    else loose.push(event);
  }
  return sortedEvents([...byId.values(), ...loose]);
}

// ---- the seam for snapshots and replay -----------------------------------------------------------------------

export interface TimelineSnapshot {
  messages: Message[];
  hasMore: boolean;
  hasMoreNewer: boolean;
  cursorMode: 'legacy' | 'timeline_v1';
  beforeCursor: string | null;
  readState?: unknown;
  realtimeCursor?: number;
}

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

// ---- thunks --------------------------------------------------------------------------------------------------

interface TimelineRoot {
  chatMessages: ChatMessagesState;
  chat?: { chatId: string; activeChatMeta?: AnyRecord };
  wsEvents?: { realtimeCursorBySession: Record<string, number> };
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
    readState: raw.read_state ?? raw.readState,
    window: raw.window,
    hasMore: hasMoreOf(page),
    cursorMode: page.page.mode,
    beforeCursor: page.page.nextBeforeCursor,
    timelineNotices: listOf(raw.timeline_notices),
    timelineEvents: listOf(raw.timeline_events) as AnyRecord[],
  };
}

function failureOf(error: unknown, fallback: string, signal: AbortSignal): string {
  if (signal.aborted) return TIMELINE_TEXTS.aborted;
  return rejectionOf(error, fallback);
}

function viewOf(root: TimelineRoot, chatId: string, query?: ViewQuery): TimelineView | undefined {
  return root.chatMessages.views[messageViewKey(chatId, query)];
}

export const setRealtimeSnapshotCursor = (payload: { sessionId: string; cursor: number }) => ({
  type: 'wsEvents/setRealtimeSnapshotCursor',
  payload,
});

async function timelineEventsFor(view: TimelineView, root: TimelineRoot, chatId: string, signal: AbortSignal) {
  const body: AnyRecord = { session_id: chatId };
  if (view.hasMore) {
    const since = view.ids
      .map((id) => asRecord(root.chatMessages.entities[String(id)]?.timeline)?.sent_at)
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
      if (timelineReplay && emptyFilter && !viewOf(getState(), chatId, query)?.ids.length) {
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
      const view = viewOf(getState(), chatId, query);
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
          const current = viewOf(root, chatId, query) ?? view;
          if (root.chat?.chatId === chatId) {
            const head = root.chat.activeChatMeta?.last_chat_message_id;
            const last = [...current.ids]
              .reverse()
              .map((id) => chatMessageIdOf(root.chatMessages.entities[String(id)]))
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
      return viewOf(getState(), chatId, arg.query)?.status !== 'loading';
    },
  },
);

export const loadMore = createAsyncThunk<PagePayload, LoadArg, { state: TimelineRoot; rejectValue: string }>(
  'chatMessages/loadMore',
  async (arg, { getState, signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const query = arg.query ?? {};
    const view = viewOf(getState(), chatId, query)!;
    const body: AnyRecord = {
      session_id: chatId,
      timeline_version: 1,
      include_timeline_events: 1,
      ...filterFields(query),
    };
    if (view.cursorMode === 'timeline_v1' && view.beforeCursor) {
      body.before_cursor = view.beforeCursor;
    } else {
      const entities = getState().chatMessages.entities;
      const chatIds = view.ids
        .map((id) => chatMessageIdOf(entities[String(id)]))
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
      const view = chatId ? viewOf(getState(), chatId, arg.query) : undefined;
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
      const windowRecord = asRecord(page.window) ?? {};
      const older = windowRecord.has_older ?? windowRecord.hasMoreOlder;
      payload.hasMore = older === undefined ? true : Boolean(older);
      return payload;
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.loadAroundFailed, signal));
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      const status = chatId ? viewOf(getState(), chatId, arg.query)?.status : undefined;
      return status !== 'loading' && status !== 'loadingMore';
    },
  },
);

export const loadNewer = createAsyncThunk<PagePayload, LoadArg, { state: TimelineRoot; rejectValue: string }>(
  'chatMessages/loadNewer',
  async (arg, { getState, signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const query = arg.query ?? {};
    const view = viewOf(getState(), chatId, query)!;
    const entities = getState().chatMessages.entities;
    const anchor = [...view.ids]
      .reverse()
      .map((id) => chatMessageIdOf(entities[String(id)]))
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
      const view = chatId ? viewOf(getState(), chatId, arg.query) : undefined;
      return Boolean(view && view.hasMoreNewer && view.status !== 'loading' && view.status !== 'loadingMore');
    },
  },
);

// ---- sending -------------------------------------------------------------------------------------------------

export type SendArg = AnyRecord & { session_id?: unknown; __suppressErrorAlert?: boolean };

function sendClientId(arg: SendArg, requestId: string): string {
  const meta = asRecord(arg.meta) ?? {};
  for (const value of [arg.client_message_id, arg.clientMessageId, meta.client_message_id, meta.clientMessageId]) {
    if ((typeof value === 'string' || typeof value === 'number') && String(value).trim()) return String(value).trim();
  }
  return `dezavu:${requestId}`;
}

function firstPresent(...values: unknown[]): unknown {
  return values.find((value) => value !== undefined && value !== null);
}

function serverMessageIdOf(answer: AnyRecord): number | undefined {
  const channels = asRecord(answer.channels) ?? {};
  for (const candidate of [channels.message, asRecord(channels.data)?.message, answer.message]) {
    const id = Number(asRecord(candidate)?.id);
    if (id > 0) return id;
  }
  return undefined;
}

export const sendMessage = createAsyncThunk<
  AnyRecord,
  SendArg,
  { state: TimelineRoot; rejectValue: unknown; pendingMeta: { clientMessageId: string; now: number } }
>(
  'chatWidget/sendMessage',
  async (arg, { dispatch, requestId, rejectWithValue }) => {
    const { __suppressErrorAlert: _ignored, ...rest } = arg;
    void _ignored;
    const clientId = sendClientId(arg, requestId);
    const params: AnyRecord = {
      ...rest,
      client_message_id: clientId,
      meta: { ...(asRecord(arg.meta) ?? {}), client_message_id: clientId },
    };
    let answer: AnyRecord;
    try {
      answer = await messageSendRequest({ params, config: { suppressErrorAlert: true } });
    } catch (error) {
      const gate = contactGateError(error);
      if (gate) return rejectWithValue(gate);
      return rejectWithValue(rejectionOf(error, 'send failed'));
    }
    for (const event of eventsInResponse(answer)) dispatch(wsEventReceived(event as never));
    const data = asRecord(answer.data) ?? {};
    const channels = asRecord(answer.channels) ?? {};
    return {
      ...answer,
      session_id: firstPresent(
        answer.session_id,
        data.session_id,
        asRecord(answer.message)?.session_id,
        asRecord(channels.message)?.session_id,
        asRecord(asRecord(channels.data)?.message)?.session_id,
        arg.session_id,
      ),
      client_message_id: firstPresent(answer.client_message_id, clientId),
      requested_session_id: firstPresent(answer.requested_session_id, arg.session_id),
      requested_client_message_id: firstPresent(answer.requested_client_message_id, clientId),
    };
  },
  { getPendingMeta: ({ arg, requestId }) => ({ clientMessageId: sendClientId(arg, requestId), now: Date.now() }) },
);

function hasContent(arg: SendArg): boolean {
  if (typeof arg.text === 'string' && arg.text.trim()) return true;
  if (Array.isArray(arg.files) ? arg.files.length > 0 : Number(arg.files) > 0) return true;
  return ['contact', 'location', 'rich', 'object', 'object_message'].some((key) => asRecord(arg[key]));
}

// ---- comment threads and inline targets ----------------------------------------------------------------------

export const refreshCommentsThreadMeta = createAsyncThunk<
  { chatId: string; rootId: number; thread: unknown },
  { chatId: unknown; rootId: unknown },
  { state: TimelineRoot; rejectValue: string }
>('chatMessages/refreshCommentsThreadMeta', async (arg, { signal, rejectWithValue }) => {
  const chatId = toSessionKey(arg.chatId);
  if (!chatId) return rejectWithValue(TIMELINE_TEXTS.chatIdEmpty);
  const rootId = Number(arg.rootId);
  if (!Number.isFinite(rootId) || rootId <= 0) return rejectWithValue(TIMELINE_TEXTS.rootIdInvalid);
  try {
    const answer = await messagesThreadMeta(
      { session_id: chatId, root_id: rootId, kind: 'comment' },
      { suppressErrorAlert: true, signal },
    );
    return { chatId, rootId, thread: answer.thread };
  } catch (error) {
    return rejectWithValue(failureOf(error, TIMELINE_TEXTS.refreshThreadFailed, signal));
  }
});

const INLINE_TARGET_FIELDS: Array<[string, string]> = [
  ['inline_message_id', 'inline_message_id'],
  ['inline_target_id', 'target_id'],
  ['inline_target_kind', 'inline_target_kind'],
  ['inline_target_status', 'status'],
  ['inline_target_surface', 'surface'],
  ['inline_desired_version', 'inline_desired_version'],
  ['inline_applied_version', 'inline_applied_version'],
  ['inline_render_hash', 'last_render_hash'],
  ['inline_last_synced_at', 'inline_last_synced_at'],
  ['inline_target_group_key', 'inline_target_group_key'],
  ['inline_target_unique_key', 'inline_target_unique_key'],
];

function isBlank(value: unknown): boolean {
  return value === undefined || value === null || (typeof value === 'string' && !value.trim());
}

/** The first `items` list among the places an inline state answer keeps it. */
export function inlineItemsOf(answer: unknown): AnyRecord[] {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  const places = [
    data,
    asRecord(data.state),
    asRecord(data.inline_state),
    asRecord(root.state),
    asRecord(root.inline_state),
    root,
  ];
  for (const place of places) {
    if (place && Array.isArray(place.items)) return place.items.filter((item): item is AnyRecord => !!asRecord(item));
  }
  return [];
}

function inlineMessagesOf(items: AnyRecord[]): Message[] {
  const out: Message[] = [];
  for (const item of items) {
    try {
      const source = asRecord(item.message);
      if (!source || source.id === undefined || source.id === null) continue;
      const fields: AnyRecord = { target_kind: 'inline_message', is_inline_message: 1 };
      for (const [name, from] of INLINE_TARGET_FIELDS) if (!isBlank(item[from])) fields[name] = item[from];
      const meta = { ...(asRecord(source.meta) ?? {}), ...fields };
      const payload = { ...(asRecord(source.payload) ?? {}), ...fields };
      out.push(normalizeMessage({ ...source, meta, payload }));
    } catch {
      /* an item that does not read is skipped */
    }
  }
  return out;
}

function inlineMessageIdOf(message: AnyRecord): string {
  const meta = asRecord(message.meta) ?? {};
  const value = message.inline_message_id ?? message.inlineMessageId ?? meta.inline_message_id ?? meta.inlineMessageId;
  return isBlank(value) ? '' : String(value).trim();
}

function isLocalInlineCard(message: AnyRecord): boolean {
  const meta = asRecord(message.meta) ?? {};
  return Number(message.id) < 0 || Number(meta.inline_local_pending) === 1 || Number(meta.inline_local_fallback) === 1;
}

function localInlineCardId(inlineMessageId: string, resultId: string): number {
  const seed = inlineMessageId || resultId ? `${inlineMessageId}:${resultId}` : `inline:${Date.now()}`;
  return -Math.min(2_147_480_000, Math.max(1, Math.abs(textHash(seed))));
}

function localInlineCard(arg: ChooseArg): Message | null {
  const result = asRecord(arg.result) ?? {};
  const resultMessage = asRecord(result.message) ?? {};
  const text = [resultMessage.text, result.text, result.title].find(
    (value) => typeof value === 'string' && value.trim(),
  ) as string | undefined;
  const keyboardSource = asRecord(result.keyboard) ?? asRecord(result.reply_markup);
  if (!text && !keyboardSource) return null;
  const inlineMessageId = String(arg.inlineMessageId ?? '').trim();
  const resultId = String(arg.resultId ?? '').trim();
  const resultMeta = asRecord(result.meta);
  const metaFields: AnyRecord = {
    inline_result_meta: resultMeta && Object.keys(resultMeta).length ? resultMeta : undefined,
    target_kind: 'inline_message',
    is_inline_message: 1,
    inline_message_id: inlineMessageId,
    inline_query_id: arg.inlineQueryId,
    inline_query: arg.query,
    chosen_inline_result_id: resultId,
    inline_target_status: 'local_pending',
    inline_local_pending: 1,
    inline_local_fallback: 1,
    inline_target_kind: 'dezavu_inline_card',
    inline_target_surface: 'widget',
    transport_kind: 'inline_result_chosen',
  };
  const meta: AnyRecord = { ...(asRecord(arg.meta) ?? {}) };
  for (const [key, value] of Object.entries(metaFields)) if (!isBlank(value)) meta[key] = value;
  const avatar = defaultUserAvatarUrl();
  const card: Message = {
    id: localInlineCardId(inlineMessageId, resultId),
    text: text ?? '',
    parse_mode: String(resultMessage.parse_mode ?? result.parse_mode ?? 'plain'),
    date: new Date().toISOString(),
    files: [],
    linkPreview: false,
    isOwn: true,
    userId: getMyPersonId() ?? 0,
    userName: '',
    userPhoto: avatar,
    avatar,
    sends: [],
    message_kind: text ? 'text' : 'keyboard',
    has_text: Boolean(text),
    has_attachments: false,
    can_edit: false,
    can_delete: false,
    meta,
  };
  const keyboard = normalizeKeyboard(keyboardSource);
  if (keyboard) card.keyboard = keyboard;
  return card;
}

export interface InlinePayload {
  chatId: string;
  items: AnyRecord[];
  messages: Message[];
  resultId?: string;
  inlineQueryId?: string;
  inlineMessageId?: string;
  raw?: unknown;
}

/** Chats with an inline recovery running; cleared when each recovery ends. */
const recoveringChats = new Set<string>();

export const recoverInlineTargets = createAsyncThunk<
  InlinePayload,
  { chatId: unknown; inlineMessageId: unknown; includeJobs?: boolean },
  { state: TimelineRoot; rejectValue: string }
>(
  'chatMessages/recoverInlineTargets',
  async (arg, { signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const inlineMessageId = String(arg.inlineMessageId ?? '').trim();
    recoveringChats.add(chatId);
    try {
      if (!inlineMessageId) return rejectWithValue(TIMELINE_TEXTS.inlineMessageIdEmpty);
      const answer = await inlineTargetsState(
        { session_id: chatId, inline_message_id: inlineMessageId, include_jobs: arg.includeJobs ? 1 : 0, limit: 200 },
        { suppressErrorAlert: true, signal },
      );
      const items = inlineItemsOf(answer);
      return { chatId, items, messages: inlineMessagesOf(items) };
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.recoverFailed, signal));
    } finally {
      recoveringChats.delete(chatId);
    }
  },
  {
    condition: (arg, { getState }) => {
      const chatId = toSessionKey(arg.chatId);
      if (!chatId || recoveringChats.has(chatId)) return false;
      return !Object.values(getState().chatMessages.views).some(
        (view) => view.chatId === chatId && view.status === 'loading',
      );
    },
  },
);

export interface ChooseArg {
  chatId: unknown;
  inlineQueryId?: unknown;
  resultId: unknown;
  inlineMessageId: unknown;
  query?: unknown;
  result?: unknown;
  meta?: AnyRecord;
}

export const chooseInlineResult = createAsyncThunk<
  InlinePayload,
  ChooseArg,
  { state: TimelineRoot; rejectValue: string }
>(
  'chatMessages/chooseInlineResult',
  async (arg, { signal, rejectWithValue }) => {
    const chatId = toSessionKey(arg.chatId);
    const resultId = String(arg.resultId ?? '').trim();
    const inlineMessageId = String(arg.inlineMessageId ?? '').trim();
    const inlineQueryId = String(arg.inlineQueryId ?? '').trim();
    const meta = asRecord(arg.meta) ?? {};
    try {
      const raw = await inlineResultChosen(
        {
          session_id: chatId,
          inline_query_id: inlineQueryId,
          result_id: resultId,
          inline_message_id: inlineMessageId,
          query: arg.query,
          result: arg.result,
          bot_code: meta.bot_code,
          inline_bot_code: meta.inline_bot_code ?? meta.bot_code,
          meta,
        },
        { suppressErrorAlert: true, signal },
      );
      let items = inlineItemsOf(raw);
      let messages = inlineMessagesOf(items);
      if (!messages.length) {
        const state = await inlineTargetsState(
          { session_id: chatId, inline_message_id: inlineMessageId, include_jobs: 0, limit: 20 },
          { suppressErrorAlert: true, signal },
        );
        items = inlineItemsOf(state);
        messages = inlineMessagesOf(items);
      }
      if (!messages.length) {
        const card = localInlineCard(arg);
        if (card) messages = [card];
      }
      return { chatId, items, messages, resultId, inlineQueryId, inlineMessageId, raw };
    } catch (error) {
      return rejectWithValue(failureOf(error, TIMELINE_TEXTS.chooseFailed, signal));
    }
  },
  {
    condition: (arg) =>
      Boolean(toSessionKey(arg.chatId)) &&
      String(arg.resultId ?? '').trim() !== '' &&
      String(arg.inlineMessageId ?? '').trim() !== '',
  },
);

function takeInlineMessages(state: ChatMessagesState, payload: InlinePayload): void {
  const { chatId } = payload;
  const incoming = payload.messages.filter(
    (m) => Number.isFinite(Number(m.id)) && !isRemoved(state, chatId, Number(m.id)),
  );
  const incomingInlineIds = new Set(incoming.map(inlineMessageIdOf).filter(Boolean));
  for (const loaded of Object.values(state.entities)) {
    if (isLocalInlineCard(loaded) && incomingInlineIds.has(inlineMessageIdOf(loaded))) {
      removeEverywhere(state, Number(loaded.id));
    }
  }
  const serverInlineIds = new Set(
    Object.values(state.entities)
      .filter((loaded) => !isLocalInlineCard(loaded))
      .map(inlineMessageIdOf)
      .filter(Boolean),
  );
  const ids: number[] = [];
  for (const raw of incoming) {
    if (isLocalInlineCard(raw) && serverInlineIds.has(inlineMessageIdOf(raw))) continue;
    const message = matchEcho(state, chatId, prepareIncoming(state, raw), false);
    upsert(state, message);
    ids.push(Number(message.id));
  }
  for (const view of viewsOfChat(state, chatId)) {
    if (isEmptyFilter(view.query)) setViewIds(view, mergeIds(state, view.ids, ids));
  }
}

// ---- realtime frames -----------------------------------------------------------------------------------------

/** A message record from a frame: normalised when it has a sender, dates as ISO texts; null when unusable. */
function frameMessageRecord(raw: AnyRecord | null): Message | null {
  if (!raw) return null;
  try {
    const message = ('from' in raw ? normalizeMessage(raw) : { ...raw }) as Message;
    if (!('from' in raw) && raw.timeline !== undefined) {
      // A record kept as sent still needs a well-formed timeline meta: ordering and merging read it.
      const timeline = normalizeTimelineMeta(raw.timeline);
      if (timeline) message.timeline = timeline;
      else delete message.timeline;
    }
    if (message.id === undefined || message.id === null || !Number.isFinite(Number(message.id))) return null;
    if (message.date !== undefined && message.date !== null) message.date = isoText(message.date);
    if (message.editedAt !== undefined && message.editedAt !== null) message.editedAt = isoText(message.editedAt);
    const replyTo = asRecord(message.replyTo);
    if (replyTo && replyTo.date !== undefined && replyTo.date !== null) {
      message.replyTo = { ...replyTo, date: isoText(replyTo.date) };
    }
    return message;
  } catch {
    return null;
  }
}

function isoText(value: unknown): string {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString();
  return isoLike(value);
}

function tagIdsOfMessage(raw: AnyRecord): number[] {
  if (!Array.isArray(raw.tags)) return [];
  return raw.tags.map((tag) => Number(asRecord(tag)?.id)).filter((id) => Number.isFinite(id));
}

/** Whether a new message joins a view: never a text search; a tag filter only when the tags match. */
function joinsView(view: TimelineView, tagIds: number[]): boolean {
  const filter = normalizedFilter(view.query);
  if (filter.q !== null) return false;
  if (filter.tag_ids === null) return true;
  const own = new Set(tagIds);
  return filter.tag_mode === 'all'
    ? filter.tag_ids.every((id) => own.has(id))
    : filter.tag_ids.some((id) => own.has(id));
}

function onNewMessage(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = asRecord(frame.message);
  const chatId = frameChatOf(frame);
  const normalized = frameMessageRecord(raw);
  if (!raw || !chatId || !normalized) return;
  const id = Number(normalized.id);
  if (isRemoved(state, chatId, id)) return;
  const message = matchEcho(state, chatId, prepareIncoming(state, normalized), true);
  upsert(state, message);
  if (Number(message.is_comment ?? raw.is_comment) === 1) {
    const rootId = Number(message.thread_root_id ?? raw.thread_root_id);
    const root = rootId > 0 ? state.entities[String(rootId)] : undefined;
    if (root) {
      const thread = asRecord(root.thread) ?? {};
      root.thread = {
        ...thread,
        root_id: thread.root_id ?? rootId,
        comments_count: (Number(thread.comments_count) || 0) + 1,
        last_comment_at: message.date || raw.date || thread.last_comment_at || null,
      };
    }
    return;
  }
  const tagIds = tagIdsOfMessage(raw);
  for (const view of viewsOfChat(state, chatId)) {
    // A view away from the head (newer pages not loaded) would show a gap; it picks the message up when it pages.
    if (view.hasMoreNewer || !joinsView(view, tagIds)) continue;
    setViewIds(view, insertId(state, view.ids, id));
  }
}

function onEditedMessage(state: ChatMessagesState, frame: AnyRecord): void {
  const outer = asRecord(frame.message);
  const raw = frame.type === 'chat_edit_keyboard' ? (asRecord(outer?.message) ?? outer) : outer;
  const chatId = frameChatOf(frame);
  const normalized = frameMessageRecord(raw);
  if (!chatId || !normalized) return;
  const id = Number(normalized.id);
  if (isRemoved(state, chatId, id)) return;
  upsert(state, prepareIncoming(state, normalized));
  for (const view of viewsOfChat(state, chatId))
    if (view.ids.includes(id)) setViewIds(view, mergeIds(state, view.ids, []));
}

function onDeletedMessage(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = asRecord(frame.message) ?? {};
  const chatId = frameChatOf(frame);
  const id = Number(raw.message_id ?? raw.id);
  if (!chatId || !Number.isFinite(id)) return;
  (state.removedIdsByChatId[chatId] ??= {})[String(id)] = true;
  const loaded = state.entities[String(id)];
  if (loaded && Number(loaded.is_comment) === 1) {
    const root = state.entities[String(Number(loaded.thread_root_id))];
    const thread = asRecord(root?.thread);
    if (root && thread)
      root.thread = { ...thread, comments_count: Math.max(0, (Number(thread.comments_count) || 0) - 1) };
  }
  removeEverywhere(state, id, chatId);
}

function onReadState(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = asRecord(frame.message) ?? {};
  const readState = asRecord(raw.read_state) ?? asRecord(raw.readState);
  const chatId = frameChatOf(frame);
  if (!readState || !chatId) return;
  for (const view of viewsOfChat(state, chatId)) view.readState = readState;
}

// Pins ---------------------------------------------------------------------------------------------------------

const PIN_FIELDS = [
  'pin',
  'message_pin',
  'current',
  'items',
  'count',
  'deleted_message_id',
  'message_id',
  'messageId',
  'session_id',
  'session_key',
];

function pinPayloadOf(frame: AnyRecord): AnyRecord {
  const data = asRecord(frame.data);
  const message = asRecord(frame.message);
  const messageData = asRecord(message?.data);
  const payload = asRecord(frame.payload);
  const payloadData = asRecord(payload?.data);
  const candidates = [
    asRecord(data?.data),
    data,
    asRecord(messageData?.data),
    messageData,
    message,
    asRecord(payloadData?.data),
    payloadData,
    payload,
    frame,
  ];
  return candidates.find((record) => record && PIN_FIELDS.some((name) => name in record)) ?? frame;
}

function pinRecordOf(payload: AnyRecord): AnyRecord {
  return asRecord(payload.pin) ?? asRecord(payload.message_pin) ?? asRecord(payload.current) ?? payload;
}

function positiveInteger(value: unknown): number | undefined {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return undefined;
  const number = Number(value);
  return Number.isInteger(number) && number > 0 ? number : undefined;
}

function firstPositive(...values: unknown[]): number | undefined {
  for (const value of values) {
    const number = positiveInteger(value);
    if (number !== undefined) return number;
  }
  return undefined;
}

function pinnedMessageIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositive(
    pin.message_id,
    pin.messageId,
    pin.channels_message_id,
    payload.message_id,
    payload.messageId,
    payload.deleted_message_id,
  );
}

function pinIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositive(pin.pin_id, pin.pinId, pin.id, payload.pin_id, payload.pinId, payload.id);
}

function clearPin(message: Message): void {
  delete message.is_pinned;
  delete message.pin;
}

function pinMessage(
  state: ChatMessagesState,
  pin: AnyRecord,
  payload: AnyRecord,
  frameChat: string,
): number | undefined {
  const id = pinnedMessageIdOf(pin, payload);
  const message = id !== undefined ? state.entities[String(id)] : undefined;
  if (id === undefined || !message) return id;
  const record: AnyRecord = { ...pin, message_id: id };
  const pinId = pinIdOf(pin, payload);
  if (pinId !== undefined) {
    record.pin_id = pinId;
    record.id = pinId;
  }
  const chatMessageId = firstPositive(pin.chat_message_id, payload.chat_message_id, chatMessageIdOf(message));
  if (chatMessageId !== undefined) record.chat_message_id = chatMessageId;
  const chat = toSessionKey(pin) || toSessionKey(payload) || frameChat;
  record.session_id = chat;
  record.session_key = typeof pin.session_key === 'string' && pin.session_key ? pin.session_key : chat;
  const sessionPk = firstPositive(pin.session_pk, payload.session_pk);
  if (sessionPk !== undefined) record.session_pk = sessionPk;
  else delete record.session_pk;
  message.is_pinned = true;
  message.pin = record;
  return id;
}

function messagesInViewsOf(state: ChatMessagesState, chatId: string): Set<number> {
  const ids = new Set<number>();
  for (const view of viewsOfChat(state, chatId)) for (const id of view.ids) ids.add(id);
  return ids;
}

function clearChatPins(state: ChatMessagesState, chatId: string, keep: Set<number> = new Set()): void {
  for (const id of messagesInViewsOf(state, chatId)) {
    const message = state.entities[String(id)];
    if (message && !keep.has(id)) clearPin(message);
  }
  if (keep.size) return;
  for (const message of Object.values(state.entities)) {
    const pin = asRecord(message.pin);
    if (pin && isSameSession(pin.session_id ?? pin.session_key, chatId)) clearPin(message);
  }
}

function onPinFrame(state: ChatMessagesState, frame: AnyRecord): void {
  const payload = pinPayloadOf(frame);
  learnSessionKey(payload);
  const chatId = toSessionKey(payload) || frameChatOf(frame);
  const pin = pinRecordOf(payload);
  switch (frame.type) {
    case 'chat_message_pinned':
      pinMessage(state, pin, payload, chatId);
      return;
    case 'chat_message_unpinned': {
      const id = pinnedMessageIdOf(pin, payload);
      const message = id !== undefined ? state.entities[String(id)] : undefined;
      if (!message) return;
      const framePin = pinIdOf(pin, payload);
      const loadedPin = asRecord(message.pin);
      const ownPin = loadedPin ? firstPositive(loadedPin.pin_id, loadedPin.id) : undefined;
      if (framePin !== undefined && ownPin !== undefined && framePin !== ownPin) return;
      clearPin(message);
      return;
    }
    case 'chat_message_pins_cleared':
      if (chatId) clearChatPins(state, chatId);
      return;
    case 'chat_message_pins_changed': {
      const items = (Array.isArray(payload.items) ? payload.items : [])
        .map(asRecord)
        .filter((i): i is AnyRecord => !!i);
      const named = items.filter((item) => pinnedMessageIdOf(item, {}) !== undefined);
      const count = Number(payload.count);
      const countGiven = payload.count !== undefined && payload.count !== null && Number.isFinite(count) && count > 0;
      if (!named.length) {
        if (!countGiven && chatId) clearChatPins(state, chatId);
        return;
      }
      const pinned = new Set<number>();
      for (const item of named) {
        const id = pinMessage(state, item, payload, chatId);
        if (id !== undefined) pinned.add(id);
      }
      if ((!countGiven || count <= named.length) && chatId) clearChatPins(state, chatId, pinned);
      return;
    }
    default:
  }
}

// Inline messages ----------------------------------------------------------------------------------------------

function largestPositive(...values: unknown[]): number {
  let best = 0;
  for (const value of values) {
    const number = positiveNumber(value);
    if (number !== undefined && number > best) best = number;
  }
  return best;
}

function editVersionOf(edit: AnyRecord): number {
  const inner = asRecord(edit.message) ?? {};
  return largestPositive(
    edit.applied_version,
    edit.desired_version,
    edit.target_version,
    inner.version,
    inner.message_version,
  );
}

function renderHashOf(edit: AnyRecord): string {
  const inner = asRecord(edit.message) ?? {};
  const value = firstPresent(edit.render_hash, edit.last_render_hash, inner.render_hash, inner.last_render_hash);
  return value === undefined || value === null ? '' : String(value);
}

function isStaleInlineEdit(edit: AnyRecord, message: Message): boolean {
  const meta = asRecord(message.meta) ?? {};
  const editVersion = editVersionOf(edit);
  const ownVersion = largestPositive(
    meta.inline_applied_version,
    meta.inline_desired_version,
    meta.inline_target_version,
  );
  if (editVersion < ownVersion) return true;
  return (
    editVersion === ownVersion &&
    editVersion > 0 &&
    renderHashOf(edit) !== '' &&
    renderHashOf(edit) === String(meta.inline_render_hash ?? '') &&
    edit.edit_kind !== 'create'
  );
}

function applyInlineEdit(message: Message, edit: AnyRecord): void {
  const inner = asRecord(edit.message);
  if (inner && 'text' in inner) message.text = String(inner.text ?? '');
  else if ('text' in edit) message.text = String(edit.text ?? '');
  if (inner && 'files' in inner) message.files = Array.isArray(inner.files) ? inner.files : [];
  const keyboardSource = edit.keyboard ?? inner?.keyboard;
  if ((keyboardSource !== undefined && keyboardSource !== null) || edit.edit_kind === 'reply_markup') {
    const keyboard = normalizeKeyboard(keyboardSource);
    if (keyboard) message.keyboard = keyboard;
    else delete message.keyboard;
  }
  const version = editVersionOf(edit);
  const now = new Date().toISOString();
  const fields: AnyRecord = {
    inline_target_id: edit.inline_target_id,
    inline_target_kind: edit.inline_target_kind,
    inline_target_status: edit.inline_target_status,
    inline_target_surface: edit.inline_target_surface,
    inline_desired_version: firstPresent(edit.inline_desired_version, edit.desired_version, version || undefined),
    inline_applied_version: firstPresent(edit.inline_applied_version, edit.applied_version, version || undefined),
    inline_render_hash: firstPresent(edit.inline_render_hash, renderHashOf(edit) || undefined),
    inline_last_synced_at: edit.inline_last_synced_at,
    inline_last_edit_kind: firstPresent(edit.edit_kind, 'unknown'),
    inline_last_edit_at: firstPresent(edit.timestamp, now),
  };
  const meta: AnyRecord = { ...(asRecord(message.meta) ?? {}) };
  for (const [key, value] of Object.entries(fields)) if (!isBlank(value)) meta[key] = value;
  message.meta = meta;
  message.isEdited = true;
  message.editedAt = isBlank(edit.timestamp) ? now : isoText(edit.timestamp);
}

function loadedInlineMessages(state: ChatMessagesState, inlineMessageId: string): Message[] {
  return Object.values(state.entities).filter((message) => inlineMessageIdOf(message) === inlineMessageId);
}

function onInlineFrame(state: ChatMessagesState, frame: AnyRecord): void {
  const edit = asRecord(frame.message) ?? frame;
  const value = edit.inline_message_id ?? edit.inlineMessageId;
  const inlineMessageId = isBlank(value) ? '' : String(value).trim();
  if (!inlineMessageId) return;
  const matches = loadedInlineMessages(state, inlineMessageId);
  if (frame.type === 'chat_inline_message_edit') {
    for (const message of matches) if (!isStaleInlineEdit(edit, message)) applyInlineEdit(message, edit);
    return;
  }
  const chatId = frameChatOf(frame);
  for (const message of matches) {
    const id = Number(message.id);
    if (chatId) (state.removedIdsByChatId[chatId] ??= {})[String(id)] = true;
    removeEverywhere(state, id, chatId || undefined);
  }
}

function applyRealtimeFrame(state: ChatMessagesState, frame: AnyRecord): void {
  switch (frame?.type) {
    case 'chat_new_message':
    case 'chat_new_media_group':
      onNewMessage(state, frame);
      return;
    case 'chat_edit_message':
    case 'chat_update_message_avatar':
    case 'chat_edit_keyboard':
      onEditedMessage(state, frame);
      return;
    case 'chat_delete_message':
      onDeletedMessage(state, frame);
      return;
    case 'chat_read_state_update':
      onReadState(state, frame);
      return;
    case 'chat_message_pinned':
    case 'chat_message_unpinned':
    case 'chat_message_pins_cleared':
    case 'chat_message_pins_changed':
      onPinFrame(state, frame);
      return;
    case 'chat_inline_message_edit':
    case 'chat_inline_message_delete':
      onInlineFrame(state, frame);
      return;
    default:
  }
}

// ---- the slice -----------------------------------------------------------------------------------------------

function applyLoadPending(
  state: ChatMessagesState,
  arg: { chatId: unknown; query?: ViewQuery },
  status: TimelineView['status'],
) {
  const view = ensureView(state, toSessionKey(arg.chatId), arg.query ?? {});
  view.status = status;
  delete view.error;
}

function applyLoadRejected(
  state: ChatMessagesState,
  arg: { chatId: unknown; query?: ViewQuery },
  action: { payload?: unknown; meta: { aborted: boolean }; error: { message?: string } },
  fallback: string,
  failedStatus: TimelineView['status'] = 'failed',
) {
  const chatId = toSessionKey(arg.chatId);
  if (!chatId) return;
  const view = ensureView(state, chatId, arg.query ?? {});
  if (action.meta.aborted || action.payload === TIMELINE_TEXTS.aborted) {
    view.status = 'idle';
    delete view.error;
    return;
  }
  view.status = failedStatus;
  view.error = typeof action.payload === 'string' ? action.payload : action.error.message || fallback;
}

function holdsId(ids: number[], id: number | undefined): boolean {
  return id !== undefined && ids.includes(id);
}

function windowFlag(windowValue: unknown, ...keys: string[]): boolean | undefined {
  const record = asRecord(windowValue);
  if (!record) return undefined;
  for (const key of keys) if (record[key] !== undefined) return Boolean(record[key]);
  return undefined;
}

const chatMessagesSlice = createSlice({
  name: 'chatMessages',
  initialState,
  reducers: {
    setTimelineNotices(state, action: PayloadAction<{ chatId: unknown; notices: unknown }>) {
      const chatId = toSessionKey(action.payload.chatId);
      state.timelineNoticesByChatId[chatId] = Array.isArray(action.payload.notices) ? action.payload.notices : [];
    },
    resetMessagesView(state, action: PayloadAction<{ chatId: unknown; query?: ViewQuery }>) {
      const view = ensureView(state, toSessionKey(action.payload.chatId), action.payload.query ?? {});
      setViewIds(view, []);
      view.hasMore = false;
      view.cursorMode = 'legacy';
      view.beforeCursor = null;
      view.status = 'idle';
      delete view.error;
    },
    hydrateViewFromCache(
      state,
      action: PayloadAction<{ chatId: unknown; query?: ViewQuery } & Partial<TimelineSnapshot>>,
    ) {
      const { payload } = action;
      const messages = Array.isArray(payload.messages) ? payload.messages : [];
      const chatId = toSessionKey(payload.chatId);
      if (!messages.length || !chatId) return;
      const view = ensureView(state, chatId, payload.query ?? {});
      if (view.ids.length) return;
      const ids: number[] = [];
      for (const message of messages) {
        const id = Number(message.id);
        if (!Number.isFinite(id) || isRemoved(state, chatId, id)) continue;
        upsert(state, message);
        ids.push(id);
      }
      setViewIds(view, mergeIds(state, [], ids));
      view.hasMore = Boolean(payload.hasMore);
      view.hasMoreNewer = Boolean(payload.hasMoreNewer);
      view.cursorMode = payload.cursorMode ?? 'legacy';
      view.beforeCursor = payload.beforeCursor ?? null;
      if (payload.readState !== undefined) view.readState = payload.readState;
      view.status = 'idle';
    },
    setMessagesReadState(state, action: PayloadAction<{ chatId: unknown; query?: ViewQuery; readState?: unknown }>) {
      const readState = action.payload.readState ?? null;
      if (asRecord(readState)) learnSessionKey(readState);
      const view = ensureView(state, toSessionKey(action.payload.chatId), action.payload.query ?? {});
      view.readState = readState;
    },
    clearChatMessages(state, action: PayloadAction<{ chatId: unknown }>) {
      const chatId = toSessionKey(action.payload.chatId);
      for (const [key, view] of Object.entries(state.views)) if (view.chatId === chatId) delete state.views[key];
    },
    removeMessageLocal(state, action: PayloadAction<{ chatId: unknown; messageId: unknown }>) {
      const chatId = toSessionKey(action.payload.chatId);
      const id = Number(action.payload.messageId);
      if (!chatId || !Number.isFinite(id)) return;
      (state.removedIdsByChatId[chatId] ??= {})[String(id)] = true;
      removeEverywhere(state, id, chatId);
    },
    patchMessageFiles(state, action: PayloadAction<{ messageId: unknown; files: unknown; filesGroupId?: unknown }>) {
      const message = state.entities[String(Number(action.payload.messageId))];
      const files = Array.isArray(action.payload.files) ? action.payload.files : [];
      if (!message || !files.length) return;
      message.files = files;
      const group = Number(action.payload.filesGroupId);
      message.files_group_id = group > 0 ? group : null;
      message.has_attachments = files.length > 0 || (Array.isArray(message.entities) && message.entities.length > 0);
      const type = String(asRecord(files[0])?.type ?? '').toLowerCase();
      message.message_kind = type === 'img' ? 'image' : ['video', 'audio', 'voice'].includes(type) ? type : 'document';
    },
    markMessagesReadBySelf(
      state,
      action: PayloadAction<{ chatId?: unknown; selfId: unknown; messageIds: unknown[]; readAt?: string }>,
    ) {
      const selfId = Number(action.payload.selfId);
      const readAt = action.payload.readAt ?? new Date().toISOString();
      for (const id of action.payload.messageIds ?? []) {
        const message = state.entities[String(Number(id))];
        const sends = message && Array.isArray(message.sends) ? (message.sends as AnyRecord[]) : [];
        for (const send of sends) {
          if (Number(asRecord(send.user)?.person_id) !== selfId) continue;
          const stamps = asRecord(send.timestamps) ?? {};
          if (!stamps.read_at) stamps.read_at = readAt;
          send.timestamps = stamps;
          send.status = 'read';
        }
      }
    },
    holdOutboxPlaceholder(state, action: PayloadAction<{ clientMessageId: string }>) {
      const entry = state.outboxByClientMessageId[action.payload.clientMessageId];
      if (entry && entry.status !== 'acked') setOutboxStatus(state, action.payload.clientMessageId, 'pending');
    },
    discardRejectedOutboxPlaceholder(state, action: PayloadAction<{ clientMessageId: string }>) {
      const entry = state.outboxByClientMessageId[action.payload.clientMessageId];
      if (entry && entry.status !== 'acked') removePlaceholderFor(state, action.payload.clientMessageId);
    },
    dropStaleOutboxPlaceholder(state, action: PayloadAction<{ clientMessageId: string }>) {
      const entry = state.outboxByClientMessageId[action.payload.clientMessageId];
      if (!entry || entry.status !== 'acked') return;
      if (entry.serverMessageId && entry.serverMessageId > 0 && !state.entities[String(entry.serverMessageId)]) return;
      removePlaceholderFor(state, action.payload.clientMessageId);
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(loadInitial.pending, (state, action) => applyLoadPending(state, action.meta.arg, 'loading'))
      .addCase(loadInitial.fulfilled, (state, action) => {
        const payload = action.payload;
        const view = ensureView(state, payload.chatId, payload.query);
        if (Array.isArray(payload.timelineNotices))
          state.timelineNoticesByChatId[payload.chatId] = payload.timelineNotices;
        if (Array.isArray(payload.timelineEvents)) {
          state.timelineEventsByChatId[payload.chatId] = sortedEvents(payload.timelineEvents);
        }
        const pageIds = takePage(state, payload.chatId, payload.messages);
        const overlap = overlaps(view.ids, pageIds);
        const replace = Boolean(action.meta.arg.resetToHead) || (payload.replacesStaleView === true && !overlap);
        if (pageIds.length && (overlap || replace)) {
          // "Holds the first / last id" is read on the updated view: a page that reaches an end speaks for it.
          setViewIds(view, overlap ? mergeIds(state, view.ids, pageIds) : mergeIds(state, [], pageIds));
          view.cursorMode = payload.cursorMode ?? 'legacy';
          view.beforeCursor = payload.beforeCursor ?? null;
          if (holdsId(pageIds, view.firstId)) view.hasMore = payload.hasMore;
          if (holdsId(pageIds, view.lastId)) view.hasMoreNewer = false;
        } else if (payload.messages.length === 0 && !view.ids.length) {
          view.hasMore = payload.hasMore;
          view.cursorMode = payload.cursorMode ?? 'legacy';
          view.beforeCursor = payload.beforeCursor ?? null;
        }
        if ('readState' in payload) view.readState = payload.readState ?? null;
        view.status = 'idle';
        delete view.error;
      })
      .addCase(loadInitial.rejected, (state, action) =>
        applyLoadRejected(state, action.meta.arg, action, TIMELINE_TEXTS.loadFailed),
      )
      .addCase(loadMore.pending, (state, action) => applyLoadPending(state, action.meta.arg, 'loadingMore'))
      .addCase(loadMore.fulfilled, (state, action) => {
        const payload = action.payload;
        const view = ensureView(state, payload.chatId, payload.query);
        if (Array.isArray(payload.timelineEvents) && payload.timelineEvents.length) {
          state.timelineEventsByChatId[payload.chatId] = mergeEvents(
            state.timelineEventsByChatId[payload.chatId] ?? [],
            payload.timelineEvents,
          );
        }
        setViewIds(view, mergeIds(state, view.ids, takePage(state, payload.chatId, payload.messages)));
        view.hasMore = payload.hasMore;
        view.cursorMode = payload.cursorMode ?? 'legacy';
        view.beforeCursor = payload.beforeCursor ?? null;
        if (payload.readState !== undefined && payload.readState !== null) view.readState = payload.readState;
        view.status = 'idle';
      })
      .addCase(loadMore.rejected, (state, action) =>
        applyLoadRejected(state, action.meta.arg, action, TIMELINE_TEXTS.loadMoreFailed),
      )
      .addCase(loadAround.pending, (state, action) => {
        if (toSessionKey(action.meta.arg.chatId)) applyLoadPending(state, action.meta.arg, 'loadingMore');
      })
      .addCase(loadAround.fulfilled, (state, action) => {
        const payload = action.payload;
        const view = ensureView(state, payload.chatId, payload.query);
        const pageIds = takePage(state, payload.chatId, payload.messages);
        setViewIds(
          view,
          overlaps(view.ids, pageIds) ? mergeIds(state, view.ids, pageIds) : mergeIds(state, [], pageIds),
        );
        if (holdsId(pageIds, view.firstId)) view.hasMore = payload.hasMore;
        if (holdsId(pageIds, view.lastId)) {
          view.hasMoreNewer = windowFlag(payload.window, 'has_newer', 'hasMoreNewer') ?? false;
        }
        if (payload.readState !== undefined && payload.readState !== null) view.readState = payload.readState;
        view.status = 'idle';
      })
      .addCase(loadAround.rejected, (state, action) =>
        applyLoadRejected(state, action.meta.arg, action, TIMELINE_TEXTS.loadAroundFailed),
      )
      .addCase(loadNewer.pending, (state, action) => applyLoadPending(state, action.meta.arg, 'loadingMore'))
      .addCase(loadNewer.fulfilled, (state, action) => {
        const payload = action.payload;
        const view = ensureView(state, payload.chatId, payload.query);
        setViewIds(view, mergeIds(state, view.ids, takePage(state, payload.chatId, payload.messages)));
        view.hasMoreNewer = windowFlag(payload.window, 'has_newer', 'hasMoreNewer') ?? false;
        view.status = 'idle';
      })
      .addCase(loadNewer.rejected, (state, action) =>
        applyLoadRejected(state, action.meta.arg, action, TIMELINE_TEXTS.loadNewerFailed, 'idle'),
      )
      .addCase(sendMessage.pending, (state, action) => {
        const arg = action.meta.arg;
        const chatId = toSessionKey(arg.session_id);
        const clientId = action.meta.clientMessageId;
        if (!chatId) return;
        if (state.outboxByClientMessageId[clientId]) {
          setOutboxStatus(state, clientId, 'pending');
          return;
        }
        if (!hasContent(arg)) return;
        const id = placeholderIdOf(clientId);
        const text = typeof arg.text === 'string' ? arg.text : '';
        const files = Array.isArray(arg.files) ? arg.files.length > 0 : Number(arg.files) > 0;
        const placeholder: Message = {
          id,
          client_message_id: clientId,
          client_outbox_status: 'pending',
          text,
          parse_mode: typeof arg.parse_mode === 'string' ? arg.parse_mode : 'plain',
          date: new Date(action.meta.now).toISOString(),
          files: [],
          linkPreview: false,
          isOwn: true,
          sends: [],
          userId: 0,
          userName: '',
          userPhoto: '',
          avatar: '',
          meta: {
            ...(asRecord(arg.meta) ?? {}),
            client_message_id: clientId,
            client_outbox_status: 'pending',
            session_id: chatId,
          },
          delivery_summary: deliverySummary('pending'),
          message_kind: files && !text.trim() ? 'file' : 'text',
          has_text: Boolean(text.trim()),
          has_attachments: files,
        };
        if (asRecord(arg.rich)) placeholder.rich = arg.rich;
        state.outboxByClientMessageId[clientId] = {
          chatId,
          messageId: id,
          status: 'pending',
          createdAt: action.meta.now,
        };
        upsert(state, prepareIncoming(state, placeholder));
        const view = ensureView(state, chatId, {});
        setViewIds(view, mergeIds(state, view.ids, [id]));
      })
      .addCase(sendMessage.fulfilled, (state, action) => {
        const clientId = sendClientId(action.meta.arg, action.meta.requestId);
        const entry = state.outboxByClientMessageId[clientId];
        if (!entry) return;
        const requested = toSessionKey(action.meta.arg.session_id);
        const answered = toSessionKey(action.payload.session_id);
        if (answered && requested && answered !== requested) {
          for (const view of viewsOfChat(state, requested)) {
            if (view.ids.includes(entry.messageId))
              setViewIds(
                view,
                view.ids.filter((id) => id !== entry.messageId),
              );
          }
          entry.chatId = answered;
          const view = ensureView(state, answered, {});
          setViewIds(view, mergeIds(state, view.ids, [entry.messageId]));
        }
        setOutboxStatus(state, clientId, 'acked');
        const serverId = serverMessageIdOf(action.payload);
        if (serverId !== undefined) entry.serverMessageId = serverId;
      })
      .addCase(sendMessage.rejected, (state, action) =>
        setOutboxStatus(state, sendClientId(action.meta.arg, action.meta.requestId), 'failed'),
      )
      .addCase(refreshCommentsThreadMeta.fulfilled, (state, action) => {
        const { rootId, thread } = action.payload;
        const root = state.entities[String(rootId)];
        if (!(rootId > 0) || !root) return;
        const old = asRecord(root.thread) ?? {};
        const incoming = asRecord(thread) ?? {};
        const given = Number(incoming.root_id);
        root.thread = {
          ...old,
          ...incoming,
          root_id:
            incoming.root_id !== undefined && incoming.root_id !== null && Number.isFinite(given)
              ? given
              : (old.root_id ?? rootId),
        };
      })
      .addCase(recoverInlineTargets.fulfilled, (state, action) => takeInlineMessages(state, action.payload))
      .addCase(chooseInlineResult.fulfilled, (state, action) => takeInlineMessages(state, action.payload))
      .addCase(wsEventReceived, (state, action) => applyRealtimeFrame(state, action.payload));
  },
});

// ---- the reducer the store uses ------------------------------------------------------------------------------

const TIMELINE_FRAMES = new Set([
  'chat_new_message',
  'chat_new_media_group',
  'chat_edit_message',
  'chat_update_message_avatar',
  'chat_edit_keyboard',
  'chat_delete_message',
  'chat_read_state_update',
  'chat_message_pinned',
  'chat_message_unpinned',
  'chat_message_pins_cleared',
  'chat_message_pins_changed',
  'chat_inline_message_edit',
  'chat_inline_message_delete',
]);

/** The state, or a copy of it, that the running frame batch may change in place. */
function ownedState(state: ChatMessagesState): ChatMessagesState {
  return ownedInBatch(state) ? state : ownInBatch({ ...state });
}

/** Adds a live message's id to a view's ids: in place when the batch owns the list, else on a copy. */
function withLiveId(state: ChatMessagesState, ids: number[], id: number): number[] {
  const known = ids.includes(id);
  const last = ids[ids.length - 1];
  if (!known && (!ids.length || compareTimelineMessages(messageFor(state, last), messageFor(state, id)) <= 0)) {
    if (!ownedInBatch(ids)) return ownInBatch(appended(ids, id));
    ids.push(id);
    return ids;
  }
  return ownInBatch(insertId(state, ids, id));
}

/**
 * The common live case (a new message with no send waiting for its echo) without a draft: a draft of the message
 * map is copied and walked on every frame, which makes a burst of frames quadratic. Inside a frame batch the maps
 * and lists copied for an earlier frame are changed in place, so a batch copies them once. Answers null for every
 * other case, which the slice handles as usual; both ways give the same state.
 */
function fastNewMessage(state: ChatMessagesState, frame: AnyRecord): ChatMessagesState | null {
  if (hasAnyKey(state.outboxByClientMessageId)) return null;
  const raw = asRecord(frame.message);
  const chatId = frameChatOf(frame);
  const normalized = frameMessageRecord(raw);
  if (!raw || !chatId || !normalized) return null;
  const id = Number(normalized.id);
  if (isRemoved(state, chatId, id) || Number(normalized.is_comment ?? raw.is_comment) === 1) return null;
  const key = String(id);
  const loaded = state.entities[key];
  if (clientIdOf(normalized) || (loaded && clientIdOf(loaded))) return null;
  const message = prepareIncoming(state, normalized);
  const next = ownedState(state);
  if (!ownedInBatch(next.entities)) next.entities = ownInBatch({ ...next.entities });
  next.entities[key] = message;
  if (!loaded) {
    if (ownedInBatch(next.ids)) next.ids.push(id);
    else next.ids = ownInBatch(appended(next.ids, id));
  }
  const tagIds = tagIdsOfMessage(raw);
  for (const viewId in next.views) {
    const view = next.views[viewId];
    if (view.chatId !== chatId || view.hasMoreNewer || !joinsView(view, tagIds)) continue;
    if (!ownedInBatch(next.views)) next.views = ownInBatch({ ...next.views });
    const ids = withLiveId(next, view.ids, id);
    const own = ownedInBatch(view) ? view : ownInBatch({ ...view });
    own.ids = ids;
    own.firstId = ids[0];
    own.lastId = ids[ids.length - 1];
    own.updatedAt = Date.now();
    next.views[viewId] = own;
  }
  return next;
}

export const chatMessagesReducer: Reducer<ChatMessagesState> = (state, action) => {
  if (state !== undefined && isFrameAction(action)) {
    const frame = action.payload as AnyRecord;
    if (typeof frame?.type !== 'string' || !TIMELINE_FRAMES.has(frame.type)) return state;
    if (frame.type === 'chat_new_message' || frame.type === 'chat_new_media_group') {
      const fast = fastNewMessage(state, frame);
      if (fast) return fast;
    }
  }
  return chatMessagesSlice.reducer(state, action);
};

export const {
  setTimelineNotices,
  resetMessagesView,
  hydrateViewFromCache,
  setMessagesReadState,
  clearChatMessages,
  removeMessageLocal,
  patchMessageFiles,
  markMessagesReadBySelf,
  holdOutboxPlaceholder,
  discardRejectedOutboxPlaceholder,
  dropStaleOutboxPlaceholder,
} = chatMessagesSlice.actions;
export default chatMessagesSlice;
