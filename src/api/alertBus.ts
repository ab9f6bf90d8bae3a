// The alert bus: the API client raises texts here and one observer (the API alert of the UI kit) shows them.
import { Emitter } from '../lib/emitter';

export type ApiAlertType = 'error' | 'success' | 'warning' | 'info';

export interface ApiAlertPayload {
  message: string;
  type: ApiAlertType;
  duration?: number;
  [field: string]: unknown;
}

export type ApiAlertObserver = (payload: ApiAlertPayload) => void;

const alerts = new Emitter<{ alert: [payload: ApiAlertPayload] }>();
let stopObserver: (() => void) | null = null;

export const apiAlertBus = {
  /** A single observer: subscribing replaces the previous one. */
  subscribe(next: ApiAlertObserver): void {
    stopObserver?.();
    stopObserver = alerts.on('alert', next);
  },
  unsubscribe(): void {
    stopObserver?.();
    stopObserver = null;
  },
  alert(payload: ApiAlertPayload): void {
    alerts.emit('alert', payload);
  },
};

export function showApiAlert(message: string, fields: Partial<Omit<ApiAlertPayload, 'message'>> = {}): void {
  apiAlertBus.alert({ type: 'error', ...fields, message });
}
