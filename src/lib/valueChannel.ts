// A single observable value that calls back every subscriber on each change (and once at subscription).
export type ValueListener<T> = (value: T) => void;

export class ValueChannel<T> {
  private value: T;
  private readonly listeners = new Set<ValueListener<T>>();
  private readonly empty: T;

  constructor(initial: T) {
    this.value = initial;
    this.empty = initial;
  }

  get current(): T {
    return this.value;
  }

  /** Calls back at once with the current value, then on every change; answers the unsubscribe function. */
  subscribe(listener: ValueListener<T>): () => void {
    this.listeners.add(listener);
    listener(this.value);
    return () => {
      this.listeners.delete(listener);
    };
  }

  setValue(value: T): void {
    this.value = value;
    for (const listener of [...this.listeners]) listener(value);
  }

  dismiss(): void {
    this.setValue(this.empty);
  }
}
