// The low-level bridge the desktop host injects into its own pages before any script runs.
// Everything page-side (commands, events, window, WebSocket, updater, notifications) goes through it.
//
//   invoke(name, payload, headers?)  JSON payload, or raw bytes (Uint8Array / ArrayBuffer) with headers.
//                                    Native commands use their own names ("qz_…"); framework facility
//                                    operations use "plugin:<facility>|<operation>". Resolves with the
//                                    JSON answer, rejects with the error text (a string).
//   listen(event, handler) -> id     handler receives { event, payload, id }.
//   unlisten(event, id)
export interface HostEvent<T = unknown> {
  event: string;
  payload: T;
  id: number;
}

export interface DezavuIpc {
  invoke(name: string, payload?: unknown, headers?: Record<string, string>): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent) => void): number;
  unlisten(event: string, id: number): void;
  /** Label of the window this page lives in ("main"). */
  windowLabel: string;
}

declare global {
  interface Window {
    __DEZAVU_IPC__?: DezavuIpc;
  }
}

export function hostIpc(): DezavuIpc {
  const ipc = window.__DEZAVU_IPC__;
  if (!ipc) throw new Error('DE Zavu host bridge is not available');
  return ipc;
}
