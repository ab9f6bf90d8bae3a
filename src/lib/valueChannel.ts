// A single observable value that calls back every subscriber on each change (and once at subscription).
import { Emitter } from './emitter';

export type ValueListener<T> = (value: T) => void;

export class ValueChannel<T> {
  private value: T;
  private readonly changes = new Emitter<{ change: [value: T] }>();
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
    const off = this.changes.on('change', listener);
    listener(this.value);
    return off;
  }

  setValue(value: T): void {
    this.value = value;
    this.changes.emit('change', value);
  }

  dismiss(): void {
    this.setValue(this.empty);
  }
}
