// The alert bus: the API client raises texts here and one observer (the API alert of the UI kit) shows them. Short
// notices (the upload's failures and warnings) go the same way to the page's toaster.
import { Emitter } from '../lib/emitter';

export type ApiAlertType = 'error' | 'success' | 'warning' | 'info';

export interface ApiAlertPayload {
  message: string;
  type: ApiAlertType;
  duration?: number;
  [field: string]: unknown;
}

export type ApiAlertObserver = (payload: ApiAlertPayload) => void;

/** A short notice for the page's toaster. */
export interface ApiNotice {
  message: string;
  type: 'error' | 'warning';
}

const alerts = new Emitter<{ alert: [payload: ApiAlertPayload]; notice: [notice: ApiNotice] }>();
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

/** The toaster's subscription to notices; answers how to end it. */
export function onApiNotice(next: (notice: ApiNotice) => void): () => void {
  return alerts.on('notice', next);
}

export function showApiNotice(message: string, type: ApiNotice['type'] = 'error'): void {
  alerts.emit('notice', { message, type });
}
