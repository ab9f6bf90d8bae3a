// The page global `webSocketManager`: one manager per window, even when a second copy of this code loads.
import { EVENTS } from '../platform/texts';
import { isManager, WebSocketManager, type ManagerDeps } from './manager';
import { SESSION_LISTENER_FLAG } from './texts';

type ManagerLike = WebSocketManager & { handleRuntimeSessionChanged?: () => void };

declare global {
  interface Window {
    webSocketManager?: unknown;
    [SESSION_LISTENER_FLAG]?: boolean;
  }
}

function current(): ManagerLike | null {
  return isManager(window.webSocketManager) ? window.webSocketManager : null;
}

/**
 * Makes sure the window holds a manager and that its first attempt has started; answers it. An existing
 * manager is kept; anything else in the global is cleaned up and replaced.
 */
export function installWebSocketManager(deps?: Partial<ManagerDeps>): WebSocketManager {
  const existing = window.webSocketManager as (Partial<ManagerLike> & Record<string, unknown>) | undefined;
  if (existing && typeof existing === 'object' && typeof existing.handleRuntimeSessionChanged !== 'function') {
    const self = existing;
    self.handleRuntimeSessionChanged = () => {
      const now = window.webSocketManager as Partial<ManagerLike> | undefined;
      if (now && (now as unknown) !== self && typeof now.handleRuntimeSessionChanged === 'function')
        now.handleRuntimeSessionChanged();
      else if (typeof self.reconnect === 'function') self.reconnect('runtime_session_changed');
    };
  }
  let manager = current();
  if (!manager) {
    const former = existing;
    manager = new WebSocketManager(deps);
    try {
      if (former && typeof former.cleanupConnection === 'function') former.cleanupConnection();
    } catch {
      /* the old object is gone either way */
    }
    window.webSocketManager = manager;
    manager.setupWebSocket();
  }
  if (!window[SESSION_LISTENER_FLAG]) {
    window[SESSION_LISTENER_FLAG] = true;
    window.addEventListener(EVENTS.sessionChanged, () => {
      const target = window.webSocketManager as Partial<ManagerLike> | undefined;
      if (!target) return;
      if (typeof target.handleRuntimeSessionChanged === 'function') target.handleRuntimeSessionChanged();
      else if (typeof target.reconnect === 'function') target.reconnect('runtime_session_changed');
    });
  }
  return manager;
}

/** The window's manager, or null before `installWebSocketManager` ran. */
export function getWebSocketManager(): WebSocketManager | null {
  return current();
}
