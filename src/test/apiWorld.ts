// Test support for the API layer: a runtime pointed at a fake backend origin, and the captured alerts.
import { apiAlertBus, type ApiAlertPayload } from '../api/alertBus';
import { setChatRuntime } from '../platform/runtime/chatRuntime';

export const API_ORIGIN = 'https://chat.example.test';
export const SESSION_TOKEN = 'SESStoken0000000000000001';
export const AUTH_TOKEN = 'dzat_authtoken00000000000001';

export const BASE_RUNTIME = {
  apiBaseUrl: API_ORIGIN,
  locationOrigin: API_ORIGIN,
  sessionToken: SESSION_TOKEN,
};

/** Installs a fresh runtime: the base one with the given fields laid over it (undefined removes a field). */
export function useRuntime(overrides: Record<string, unknown> = {}): void {
  const next: Record<string, unknown> = { ...BASE_RUNTIME, ...overrides };
  for (const [key, value] of Object.entries(next)) if (value === undefined) delete next[key];
  window.QZ_CHAT_RUNTIME = next;
  window.QZ_SESSION = null;
  setChatRuntime();
}

export function captureAlerts(): ApiAlertPayload[] {
  const alerts: ApiAlertPayload[] = [];
  apiAlertBus.subscribe((payload) => alerts.push(payload));
  return alerts;
}
