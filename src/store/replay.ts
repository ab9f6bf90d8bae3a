// Replay of missed realtime events: pages of the backend's per-chat ledger after a cursor, each stored event fed
// back to the store as a replayed `ws/eventReceived`. Runs start when the socket opens (the active chat) and when a
// chat opens from its snapshot (through the timeline's replay seam).
import type { ListenerMiddlewareInstance } from '@reduxjs/toolkit';
import { realtimeReplay } from '../api/chatApi';
import { replayEventFromItem, replayPageOf } from '../api/decoders/replay';
import { isCancellation } from '../api/client';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { loadInitial, type TimelineReplay } from './chatMessagesSlice';
import { loadMessageSnapshot } from './messageCache';
import { dispatchFrames } from './frameBatch';
import { framesOfAction, wsEventReceived, type RealtimeFrame } from './wsActions';

export const REPLAY_TEXTS = {
  ledgerUnavailable: 'Realtime replay ledger is unavailable',
  cursorStuck: 'Realtime replay cursor did not advance',
  pageLimit: 'Realtime replay page limit exceeded',
} as const;
export const REPLAY_PAGE_SIZE = 200;
export const REPLAY_PAGE_LIMIT = 5;

export interface ReplayResult {
  eventCount: number;
  lastId: number;
}

export interface ReplayArgs {
  sessionId: unknown;
  afterId: number;
  signal?: AbortSignal;
  dispatchEvent: (frame: RealtimeFrame) => unknown;
  /** When given, takes each page's frames at once (a store pass per page) instead of `dispatchEvent`. */
  dispatchPage?: (frames: RealtimeFrame[]) => unknown;
}

const inFlight = new Map<string, Promise<ReplayResult>>();

async function run(
  sessionId: string,
  afterId: number,
  signal: AbortSignal | undefined,
  dispatchEvent: ReplayArgs['dispatchEvent'],
  dispatchPage: ReplayArgs['dispatchPage'],
) {
  let current = afterId;
  let eventCount = 0;
  for (let page = 0; page < REPLAY_PAGE_LIMIT; page += 1) {
    const answer: unknown = await realtimeReplay(
      { session_id: sessionId, after_id: current, limit: REPLAY_PAGE_SIZE },
      signal ? { signal, suppressErrorAlert: true } : { suppressErrorAlert: true },
    );
    if (!asRecord(answer)) throw new Error(REPLAY_TEXTS.ledgerUnavailable);
    const read = replayPageOf(answer, current);
    if (!read.usable) throw new Error(REPLAY_TEXTS.ledgerUnavailable);
    const frames: RealtimeFrame[] = [];
    for (const item of read.items) {
      const frame = replayEventFromItem(item, sessionId);
      if (frame) frames.push(frame as RealtimeFrame);
    }
    if (dispatchPage) {
      if (frames.length) dispatchPage(frames);
    } else for (const frame of frames) dispatchEvent(frame);
    eventCount += frames.length;
    if (!read.hasMore) return { eventCount, lastId: Math.max(current, read.lastId) };
    if (!(read.lastId > current)) throw new Error(REPLAY_TEXTS.cursorStuck);
    current = read.lastId;
  }
  throw new Error(REPLAY_TEXTS.pageLimit);
}

/** Runs a replay, or joins the one in flight for the same chat and start id. */
export function replayRealtimeEvents({
  sessionId,
  afterId,
  signal,
  dispatchEvent,
  dispatchPage,
}: ReplayArgs): Promise<ReplayResult> {
  const chat = toSessionKey(sessionId);
  const key = `${chat}:${afterId}`;
  const running = inFlight.get(key);
  if (running) return running;
  const promise = run(chat, afterId, signal, dispatchEvent, dispatchPage).finally(() => inFlight.delete(key));
  inFlight.set(key, promise);
  return promise;
}

export function canReplayFromCache(input: {
  hasCachedMessages: boolean;
  isUnfiltered: boolean;
  cursorKnown: boolean;
  afterId: unknown;
}): boolean {
  const afterId = typeof input.afterId === 'number' ? input.afterId : NaN;
  return input.hasCachedMessages && input.isUnfiltered && input.cursorKnown && Number.isFinite(afterId) && afterId >= 0;
}

/** The timeline's seam: snapshots from the message cache, replay through the runner. */
export const timelineReplay: TimelineReplay = {
  loadSnapshot: async (chatId) => {
    const snapshot = await loadMessageSnapshot(chatId);
    if (!snapshot) return null;
    return {
      messages: snapshot.messages as never,
      hasMore: snapshot.hasMore,
      hasMoreNewer: snapshot.hasMoreNewer,
      cursorMode: snapshot.cursorMode,
      beforeCursor: snapshot.beforeCursor,
      readState: snapshot.readState,
      realtimeCursor: snapshot.realtimeCursor,
    };
  },
  canReplayFromCache: ({ hasIds, emptyFilter, hasCursor, cursor }) =>
    canReplayFromCache({
      hasCachedMessages: hasIds,
      isUnfiltered: emptyFilter,
      cursorKnown: hasCursor,
      afterId: cursor,
    }),
  replay: async (chatId, afterCursor, dispatch, signal) => {
    await replayRealtimeEvents({
      sessionId: chatId,
      afterId: afterCursor,
      signal,
      dispatchEvent: (frame) => dispatch(wsEventReceived(frame)),
      dispatchPage: (frames) => dispatchFrames(dispatch, frames),
    });
  },
};

interface TriggerRoot {
  chat: { chatId: string; activeChatMeta?: AnyRecord };
  wsEvents: { realtimeCursorBySession: Record<string, number> };
}

/**
 * On every socket open, replays the active chat from its cursor. A replay that fails for any reason but an abort
 * reloads the chat's head, so a reconnect never leaves the open chat silently behind.
 */
export function startReplayTrigger(listeners: ListenerMiddlewareInstance): void {
  listeners.startListening.withTypes<TriggerRoot>()({
    predicate: (action) => framesOfAction(action).some((frame) => frame?.type === 'ws_open'),
    effect: (_, api) => {
      const state = api.getState();
      const chat = toSessionKey(state.chat.chatId) || toSessionKey(state.chat.activeChatMeta?.session_id);
      if (!chat) return;
      const cursors = state.wsEvents.realtimeCursorBySession;
      if (!Object.prototype.hasOwnProperty.call(cursors, chat)) return;
      const cursor = cursors[chat];
      if (typeof cursor !== 'number' || !Number.isFinite(cursor) || cursor < 0) return;
      replayRealtimeEvents({
        sessionId: chat,
        afterId: cursor,
        dispatchEvent: (frame) => api.dispatch(wsEventReceived(frame)),
        dispatchPage: (frames) => dispatchFrames(api.dispatch, frames),
      }).catch((error: unknown) => {
        if (isCancellation(error)) return;
        console.warn(
          '[DE Zavu realtime] replay failed, reloading the chat head:',
          error instanceof Error ? error.message : error,
        );
        void api.dispatch(loadInitial({ chatId: chat, forceSnapshot: true, resetToHead: true }) as never);
      });
    },
  });
}
