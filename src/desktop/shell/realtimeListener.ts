// The page's one realtime listener: every frame of the socket manager reaches the store as `ws/eventReceived`.
// The socket manager lives in the realtime module; it registers itself here (`connectRealtimeSource`), so the
// shell does not depend on how the socket is run.
import { isPlainObject } from '../../lib/object';
import type { AppDispatch } from '../../store';
import { wsEventReceived } from '../../store/wsActions';

export type RealtimeFrame = Record<string, unknown> & { type: string };
export type FrameListener = (frame: unknown) => void;

/** What the listener needs of the socket manager. */
export interface RealtimeSource {
  addListener(listener: FrameListener): () => void;
  isConnected(): boolean;
}

/** Web push hooks of the business modules; absent until they register. */
export interface WebPushHooks {
  initialize(): Promise<void> | void;
  handleEvent(frame: RealtimeFrame): Promise<void> | void;
}

let source: RealtimeSource | null = null;
let webPush: WebPushHooks | null = null;
let pendingDispatch: AppDispatch | null = null;
let installed = false;

const WEB_PUSH_TYPES = new Set(['chat_notification_offer', 'chat_read_state_update']);

function attach(dispatch: AppDispatch, manager: RealtimeSource): void {
  const listener: FrameListener = (frame) => {
    if (!isPlainObject(frame) || typeof frame.type !== 'string') return;
    const typed = frame as RealtimeFrame;
    dispatch(wsEventReceived(typed));
    if (WEB_PUSH_TYPES.has(typed.type) && webPush) {
      try {
        void Promise.resolve(webPush.handleEvent(typed)).catch(() => undefined);
      } catch {
        /* web push is best effort */
      }
    }
  };
  manager.addListener(listener);
  // The socket opened before this listener existed: tell the store as if it had just opened.
  if (manager.isConnected()) listener({ type: 'ws_open', transport: 'browser' });
}

/** Installs the listener once per page; when no socket manager has registered yet, it attaches on registration. */
export function installRealtimeListener(dispatch: AppDispatch): void {
  if (installed) return;
  installed = true;
  if (webPush) {
    try {
      void Promise.resolve(webPush.initialize()).catch(() => undefined);
    } catch {
      /* ignored */
    }
  }
  if (source) attach(dispatch, source);
  else pendingDispatch = dispatch;
}

/** Called by the realtime module when its manager exists. */
export function connectRealtimeSource(manager: RealtimeSource): void {
  source = manager;
  if (pendingDispatch) {
    const dispatch = pendingDispatch;
    pendingDispatch = null;
    attach(dispatch, manager);
  }
}

export function registerWebPushHooks(hooks: WebPushHooks): void {
  webPush = hooks;
}

export function resetRealtimeListenerForTests(): void {
  source = null;
  webPush = null;
  pendingDispatch = null;
  installed = false;
}
