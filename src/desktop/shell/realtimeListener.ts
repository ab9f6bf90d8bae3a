// The page's one realtime listener: every frame of the socket manager reaches the store as `ws/eventReceived`.
// By default the realtime module's own start wires the store (it also hands a late listener one `ws_open`);
// a source registered with `connectRealtimeSource` (tests, another transport) is used instead. Web push reads its
// frames from the frame bus, so it sees every frame the store took, in order, whichever source brought it.
import { isPlainObject } from '../../lib/object';
import { startRealtime } from '../../realtime/start';
import type { AppDispatch } from '../../store';
import { frameBus } from '../../store/frameBus';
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
let installed = false;
let leaveBus: (() => void) | null = null;

const WEB_PUSH_TYPES = new Set(['chat_notification_offer', 'chat_read_state_update']);

function forwardToWebPush(frame: unknown): void {
  if (!webPush || !isPlainObject(frame) || typeof frame.type !== 'string' || !WEB_PUSH_TYPES.has(frame.type)) return;
  try {
    void Promise.resolve(webPush.handleEvent(frame as RealtimeFrame)).catch(() => undefined);
  } catch {
    /* web push is best effort */
  }
}

function attach(dispatch: AppDispatch, manager: RealtimeSource): void {
  const listener: FrameListener = (frame) => {
    if (!isPlainObject(frame) || typeof frame.type !== 'string') return;
    dispatch(wsEventReceived(frame as RealtimeFrame));
  };
  manager.addListener(listener);
  // The socket opened before this listener existed: tell the store as if it had just opened.
  if (manager.isConnected()) listener({ type: 'ws_open', transport: 'browser' });
}

/** Installs the listener once per page. */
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
  leaveBus = frameBus.subscribe(forwardToWebPush);
  if (source) attach(dispatch, source);
  else startRealtime({ dispatch });
}

/** Registers a frame source to use instead of the realtime module's socket (before the listener installs). */
export function connectRealtimeSource(manager: RealtimeSource): void {
  source = manager;
}

export function registerWebPushHooks(hooks: WebPushHooks): void {
  webPush = hooks;
}

export function resetRealtimeListenerForTests(): void {
  source = null;
  webPush = null;
  installed = false;
  leaveBus?.();
  leaveBus = null;
}
