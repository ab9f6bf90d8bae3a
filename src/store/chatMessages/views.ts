// The views' reducers: pages taken into views, cached snapshots, read states, notices and timeline events, and
// the local changes of a loaded message.
import { type ActionReducerMapBuilder, type PayloadAction } from '@reduxjs/toolkit';
import { windowNewerOf } from '../../api/decoders/messagePage';
import { compareTimelineMessages } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { learnSessionKey, toSessionKey } from '../../api/sessionKeys';
import { matchEcho } from './echo';
import { TIMELINE_TEXTS, type ChatMessagesState, type Message, type TimelineView, type ViewQuery } from './model';
import { hydrateViewFromCache, loadAround, loadInitial, loadMore, loadNewer, type HydratePayload } from './paging';
import {
  ensureView,
  isRemoved,
  markRemoved,
  mergeIds,
  messageFor,
  overlaps,
  prepareIncoming,
  removeEverywhere,
  setViewIds,
  updateMessage,
  upsert,
} from './timeline';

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

/** Prepares, matches and stores a fetched page; answers the ids that were kept. */
/**
 * Whether every message of the view sorts after the page's newest: messages that came live while the page was on
 * its way (an empty view took them), which the page continues rather than contradicts.
 */
function allNewerThanPage(state: ChatMessagesState, viewIds: number[], pageIds: number[]): boolean {
  if (!viewIds.length || !pageIds.length) return false;
  let newest = messageFor(state, pageIds[0]);
  for (const id of pageIds) {
    const message = messageFor(state, id);
    if (compareTimelineMessages(newest, message) < 0) newest = message;
  }
  return viewIds.every((id) => compareTimelineMessages(newest, messageFor(state, id)) < 0);
}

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

function hydrateView(state: ChatMessagesState, action: PayloadAction<HydratePayload>): void {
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
}

export const viewReducers = {
  setTimelineNotices(state: ChatMessagesState, action: PayloadAction<{ chatId: unknown; notices: unknown }>) {
    const chatId = toSessionKey(action.payload.chatId);
    state.timelineNoticesByChatId[chatId] = Array.isArray(action.payload.notices) ? action.payload.notices : [];
  },
  resetMessagesView(state: ChatMessagesState, action: PayloadAction<{ chatId: unknown; query?: ViewQuery }>) {
    const view = ensureView(state, toSessionKey(action.payload.chatId), action.payload.query ?? {});
    setViewIds(view, []);
    view.hasMore = false;
    view.cursorMode = 'legacy';
    view.beforeCursor = null;
    view.status = 'idle';
    delete view.error;
  },
  setMessagesReadState(
    state: ChatMessagesState,
    action: PayloadAction<{ chatId: unknown; query?: ViewQuery; readState?: unknown }>,
  ) {
    const readState = action.payload.readState ?? null;
    if (asRecord(readState)) learnSessionKey(readState);
    const view = ensureView(state, toSessionKey(action.payload.chatId), action.payload.query ?? {});
    view.readState = readState;
  },
  clearChatMessages(state: ChatMessagesState, action: PayloadAction<{ chatId: unknown }>) {
    const chatId = toSessionKey(action.payload.chatId);
    for (const [key, view] of Object.entries(state.views)) if (view.chatId === chatId) delete state.views[key];
  },
  removeMessageLocal(state: ChatMessagesState, action: PayloadAction<{ chatId: unknown; messageId: unknown }>) {
    const chatId = toSessionKey(action.payload.chatId);
    const id = Number(action.payload.messageId);
    if (!chatId || !Number.isFinite(id)) return;
    markRemoved(state, chatId, id);
    removeEverywhere(state, id);
  },
  patchMessageFiles(
    state: ChatMessagesState,
    action: PayloadAction<{ messageId: unknown; files: unknown; filesGroupId?: unknown }>,
  ) {
    const files = Array.isArray(action.payload.files) ? action.payload.files : [];
    if (!files.length) return;
    updateMessage(state, Number(action.payload.messageId), (message) => {
      message.files = files;
      const group = Number(action.payload.filesGroupId);
      message.files_group_id = group > 0 ? group : null;
      message.has_attachments = files.length > 0 || (Array.isArray(message.entities) && message.entities.length > 0);
      const type = String(asRecord(files[0])?.type ?? '').toLowerCase();
      message.message_kind = type === 'img' ? 'image' : ['video', 'audio', 'voice'].includes(type) ? type : 'document';
    });
  },
  markMessagesReadBySelf(
    state: ChatMessagesState,
    action: PayloadAction<{ chatId?: unknown; selfId: unknown; messageIds: unknown[]; readAt?: string }>,
  ) {
    const selfId = Number(action.payload.selfId);
    const readAt = action.payload.readAt ?? new Date().toISOString();
    for (const id of action.payload.messageIds ?? []) {
      updateMessage(state, Number(id), (message) => {
        const sends = Array.isArray(message.sends) ? (message.sends as AnyRecord[]) : [];
        for (const send of sends) {
          if (Number(asRecord(send.user)?.person_id) !== selfId) continue;
          const stamps = asRecord(send.timestamps) ?? {};
          if (!stamps.read_at) stamps.read_at = readAt;
          send.timestamps = stamps;
          send.status = 'read';
        }
      });
    }
  },
};

export function addViewCases(builder: ActionReducerMapBuilder<ChatMessagesState>): void {
  builder
    .addCase(hydrateViewFromCache, hydrateView)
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
      const overlap = overlaps(view.ids, pageIds) || allNewerThanPage(state, view.ids, pageIds);
      const replace = Boolean(action.meta.arg.resetToHead) || (payload.replacesStaleView === true && !overlap);
      if (pageIds.length && (overlap || replace)) {
        // "Holds the first / last id" is read on the updated view: a page that reaches an end speaks for it.
        // Sends still shown as placeholders (pending, refused, waiting for their echo) stay in a replaced view.
        const kept = overlap ? view.ids : placeholderIdsOf(state, payload.chatId, view.ids);
        setViewIds(view, mergeIds(state, kept, pageIds));
        view.cursorMode = payload.cursorMode ?? 'legacy';
        view.beforeCursor = payload.beforeCursor ?? null;
        if (holdsId(pageIds, view.firstId)) view.hasMore = payload.hasMore;
        // Placeholders sort last but are no page's: the last stored message says whether this is the head.
        if (holdsId(pageIds, lastStoredIdOf(view.ids))) view.hasMoreNewer = false;
      } else if (payload.messages.length === 0 && (replace || !view.ids.length)) {
        // An empty head read to replace the view (the history was cleared, or the cached copy is stale): the chat
        // holds nothing now but the sends still on their way.
        if (replace) setViewIds(view, placeholderIdsOf(state, payload.chatId, view.ids));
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
      setViewIds(view, overlaps(view.ids, pageIds) ? mergeIds(state, view.ids, pageIds) : mergeIds(state, [], pageIds));
      if (holdsId(pageIds, view.firstId)) view.hasMore = payload.hasMore;
      if (holdsId(pageIds, view.lastId)) {
        view.hasMoreNewer = windowNewerOf(payload.window) ?? false;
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
      view.hasMoreNewer = windowNewerOf(payload.window) ?? false;
      view.status = 'idle';
    })
    .addCase(loadNewer.rejected, (state, action) =>
      applyLoadRejected(state, action.meta.arg, action, TIMELINE_TEXTS.loadNewerFailed, 'idle'),
    );
}

function lastStoredIdOf(ids: readonly number[]): number | undefined {
  for (let index = ids.length - 1; index >= 0; index -= 1) if (Number(ids[index]) >= 0) return ids[index];
  return undefined;
}

/** The ids of the view that are outbox placeholders of the chat. */
function placeholderIdsOf(state: ChatMessagesState, chatId: string, ids: readonly number[]): number[] {
  const placeholders = new Set<number>();
  for (const entry of Object.values(state.outboxByClientMessageId)) {
    if (entry.chatId === chatId && entry.messageId < 0) placeholders.add(entry.messageId);
  }
  return placeholders.size ? ids.filter((id) => placeholders.has(Number(id))) : [];
}
