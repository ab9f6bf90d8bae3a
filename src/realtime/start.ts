// Wiring of the realtime connection into a store: every frame with a text `type` becomes `ws/eventReceived`.
import { wsEventReceived, type RealtimeFrame } from '../store/wsActions';
import { installWebSocketManager } from './install';
import type { Frame, ManagerDeps, WebSocketManager } from './manager';

export interface RealtimeStore {
  dispatch: (action: ReturnType<typeof wsEventReceived>) => unknown;
}

let running: { manager: WebSocketManager; listener: (frame: Frame) => void } | null = null;

/**
 * Starts the connection (once per page) and feeds the store. When the socket is already open, the manager gives
 * the new listener one `ws_open` at once, which starts the replay of the active chat.
 */
export function startRealtime(store: RealtimeStore, deps?: Partial<ManagerDeps>): WebSocketManager {
  if (running) return running.manager;
  const manager = installWebSocketManager(deps);
  const listener = (frame: Frame) => {
    if (typeof frame.type !== 'string') return;
    store.dispatch(wsEventReceived(frame as RealtimeFrame));
  };
  running = { manager, listener };
  manager.addListener(listener);
  return manager;
}

/** Stops feeding the store and closes the connection; a later `startRealtime` connects again. */
export function stopRealtime(): void {
  if (!running) return;
  const { manager, listener } = running;
  running = null;
  manager.removeListener(listener);
  manager.cleanupConnection();
  if (manager.reconnectTimer !== null) clearTimeout(manager.reconnectTimer);
  manager.reconnectTimer = null;
  if (window.webSocketManager === manager) window.webSocketManager = undefined;
}
