// The event bus of a table instance: listeners per event, called from a snapshot so they may unsubscribe meanwhile.
export type TableListener = (payload: unknown) => void;

export interface TableEventBus {
  on: (event: string, listener: TableListener) => { unsubscribe: () => void };
  once: (event: string, listener: TableListener) => { unsubscribe: () => void };
  off: (event: string, listener: TableListener) => void;
  emit: (event: string, payload?: unknown) => void;
  removeAllListeners: (event?: string) => void;
}

export function createTableEventBus(): TableEventBus {
  const listeners = new Map<string, Set<TableListener>>();
  const off = (event: string, listener: TableListener) => void listeners.get(event)?.delete(listener);
  const on = (event: string, listener: TableListener) => {
    let set = listeners.get(event);
    if (!set) {
      set = new Set();
      listeners.set(event, set);
    }
    set.add(listener);
    return { unsubscribe: () => off(event, listener) };
  };
  return {
    on,
    off,
    once(event, listener) {
      const wrapped: TableListener = (payload) => {
        off(event, wrapped);
        listener(payload);
      };
      return on(event, wrapped);
    },
    emit(event, payload) {
      for (const listener of [...(listeners.get(event) ?? [])]) listener(payload);
    },
    removeAllListeners(event) {
      if (event === undefined) listeners.clear();
      else listeners.delete(event);
    },
  };
}
