// The alert bus: the API client raises texts here and one observer (the API alert of the UI kit) shows them.

export type ApiAlertType = 'error' | 'success' | 'warning' | 'info';

export interface ApiAlertPayload {
  message: string;
  type: ApiAlertType;
  duration?: number;
  [field: string]: unknown;
}

export type ApiAlertObserver = (payload: ApiAlertPayload) => void;

let observer: ApiAlertObserver | null = null;

export const apiAlertBus = {
  /** A single observer: subscribing replaces the previous one. */
  subscribe(next: ApiAlertObserver): void {
    observer = next;
  },
  unsubscribe(): void {
    observer = null;
  },
  alert(payload: ApiAlertPayload): void {
    observer?.(payload);
  },
};

export function showApiAlert(message: string, fields: Partial<Omit<ApiAlertPayload, 'message'>> = {}): void {
  apiAlertBus.alert({ type: 'error', ...fields, message });
}
