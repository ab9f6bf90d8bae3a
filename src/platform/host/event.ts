// Host events: native events of the shell ("qz-chat-download", "qz-file-drag") and facility channels.
import { hostIpc, type HostEvent } from './ipc';

export type { HostEvent };
export type UnlistenFn = () => void;

/** Subscribes to a host event; answers the function that removes the subscription. */
export async function listen<T>(event: string, handler: (event: HostEvent<T>) => void): Promise<UnlistenFn> {
  const ipc = hostIpc();
  const id = ipc.listen(event, handler as (event: HostEvent) => void);
  return () => ipc.unlisten(event, id);
}

/** Sends an event to the listeners of the main window. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await hostIpc().invoke('plugin:event|emit', { event, payload: payload ?? null });
}
