// The page's one typed emitter for events between our own modules (external stores read with
// useSyncExternalStore, host and platform code below the store). Reactions to store actions and frames use the
// store's listener middleware instead.
//
// Rules: listeners of an event are called in the order they were added; a listener is held once per event
// (adding it again changes nothing); an emit calls the listeners present when it starts, so one added or removed
// during an emit takes effect from the next emit. A listener that throws stops that emit, as a plain call would.

/** Events and the arguments their listeners take, e.g. `{ change: [value: number]; closed: [] }`. */
export type EventMap<Events> = { [K in keyof Events]: unknown[] };
export type EmitterListener<Args extends unknown[]> = (...args: Args) => void;

type StoredListener = (...args: never) => void;

export class Emitter<Events extends EventMap<Events>> {
  // Each list is replaced, never changed in place, so an emit walks the list it started with.
  private readonly lists = new Map<keyof Events, readonly StoredListener[]>();

  /** Adds a listener; answers the function that removes it. */
  on<K extends keyof Events>(event: K, listener: EmitterListener<Events[K]>): () => void {
    const list = this.lists.get(event) ?? [];
    if (!list.includes(listener)) {
      this.lists.set(event, [...list, listener]);
    }
    return () => this.off(event, listener);
  }

  off<K extends keyof Events>(event: K, listener: EmitterListener<Events[K]>): void {
    const list = this.lists.get(event);
    if (!list?.includes(listener)) return;
    const rest = list.filter((entry) => entry !== listener);
    if (rest.length) this.lists.set(event, rest);
    else this.lists.delete(event);
  }

  emit<K extends keyof Events>(event: K, ...args: Events[K]): void {
    const list = this.lists.get(event) as ReadonlyArray<EmitterListener<Events[K]>> | undefined;
    if (!list) return;
    for (const listener of list) listener(...args);
  }

  /** Number of listeners of the event. */
  count(event: keyof Events): number {
    return this.lists.get(event)?.length ?? 0;
  }
}
