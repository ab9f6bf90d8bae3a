// Wiring of the realtime connection into a store: every frame with a text `type` reaches it as `ws/eventReceived`
// (a run of them as one `ws/eventsReceived`), batched per animation frame by the frame feed.
import type { UnknownAction } from '@reduxjs/toolkit';
import type { RealtimeFrame } from '../store/wsActions';
import { createFrameFeed, type FeedScheduler, type FrameFeed } from './frameFeed';
import { installWebSocketManager } from './install';
import type { Frame, ManagerDeps, WebSocketManager } from './manager';

export interface RealtimeStore {
  dispatch: (action: UnknownAction) => unknown;
}

let running: { manager: WebSocketManager; listener: (frame: Frame) => void; feed: FrameFeed } | null = null;

/**
 * Starts the connection (once per page) and feeds the store. When the socket is already open, the manager gives
 * the new listener one `ws_open` at once, which starts the replay of the active chat.
 */
export function startRealtime(
  store: RealtimeStore,
  deps?: Partial<ManagerDeps>,
  schedule?: FeedScheduler,
): WebSocketManager {
  if (running) return running.manager;
  const manager = installWebSocketManager(deps);
  const feed = createFrameFeed((action) => store.dispatch(action), schedule);
  const listener = (frame: Frame) => {
    if (typeof frame.type !== 'string') return;
    feed.push(frame as RealtimeFrame);
  };
  running = { manager, listener, feed };
  manager.addListener(listener);
  return manager;
}

/** Hands the frames that wait for the next animation frame to the store now (tests and benches). */
export function flushRealtimeFrames(): void {
  running?.feed.flush();
}

/** Stops feeding the store and closes the connection; a later `startRealtime` connects again. */
export function stopRealtime(): void {
  if (!running) return;
  const { manager, listener, feed } = running;
  running = null;
  manager.removeListener(listener);
  // Frames that arrived before the stop still reach the store.
  feed.flush();
  manager.cleanupConnection();
  if (manager.reconnectTimer !== null) clearTimeout(manager.reconnectTimer);
  manager.reconnectTimer = null;
  if (window.webSocketManager === manager) window.webSocketManager = undefined;
}
