// A single observable value: the request channels that carry work into the composer from other screens.
import type { AnyRecord } from '../../../api/records';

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

export interface MessageRequest {
  data: AnyRecord;
  onClose?: () => void;
}

export const composerReplyRequest = new ValueChannel<MessageRequest | null>(null);
export const composerEditRequest = new ValueChannel<MessageRequest | null>(null);
export const scheduledEditRequest = new ValueChannel<MessageRequest | null>(null);
export const composerFileDrop = new ValueChannel<File[]>([]);
export const composerTextRequest = new ValueChannel<string | null>(null);
