// A recording stand-in for the host bridge: every command call is kept, answers come from handlers by name,
// and events can be sent to the page's listeners.
import type { DezavuIpc, HostEvent } from '../platform/host/ipc';

export interface RecordedCall {
  name: string;
  payload: unknown;
  headers?: Record<string, string>;
}

export type Handler = (payload: unknown, headers?: Record<string, string>) => unknown;

export interface FakeBridge {
  calls: RecordedCall[];
  handlers: Record<string, Handler>;
  callsOf(name: string): RecordedCall[];
  emit(event: string, payload: unknown): void;
  remove(): void;
}

export function installFakeBridge(handlers: Record<string, Handler> = {}): FakeBridge {
  const calls: RecordedCall[] = [];
  const listeners = new Map<number, { event: string; handler: (event: HostEvent) => void }>();
  let nextId = 1;
  const bridge: FakeBridge = {
    calls,
    handlers,
    callsOf: (name) => calls.filter((call) => call.name === name),
    emit(event, payload) {
      for (const [id, listener] of [...listeners]) {
        if (listener.event === event) listener.handler({ event, payload, id });
      }
    },
    remove() {
      delete window.__DEZAVU_IPC__;
    },
  };
  const ipc: DezavuIpc = {
    windowLabel: 'main',
    async invoke(name, payload, headers) {
      calls.push({ name, payload, headers });
      const handler = bridge.handlers[name];
      if (!handler) throw `command ${name} not found`;
      return handler(payload, headers);
    },
    listen(event, handler) {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return id;
    },
    unlisten(_event, id) {
      listeners.delete(id);
    },
  };
  window.__DEZAVU_IPC__ = ipc;
  return bridge;
}
