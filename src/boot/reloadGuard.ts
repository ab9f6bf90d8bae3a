// Reloads the page once when a lazily loaded module fails (typically after an update replaced the chunks),
// but never more than once a minute so that a truly broken build cannot loop.
import { sessionStore } from '../lib/storage';
import { STORAGE_KEYS } from '../platform/texts';

/** The module loader's cancelable preload-failure event. */
export const PRELOAD_ERROR_EVENT = 'vite:preloadError';
const RELOAD_WINDOW_MS = 60_000;
const MODULE_FAILURE_PATTERNS = [
  'failed to fetch dynamically imported module',
  'error loading dynamically imported module',
  'importing a module script failed',
  'unable to preload css',
  'dynamically imported module',
];

export function failureMessage(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return `${reason.name}: ${reason.message}`;
  if (typeof reason === 'object' && reason !== null && typeof (reason as { message?: unknown }).message === 'string') {
    return (reason as { message: string }).message;
  }
  return '';
}

export function isModuleLoadFailure(reason: unknown): boolean {
  const text = failureMessage(reason).toLowerCase();
  return text !== '' && MODULE_FAILURE_PATTERNS.some((pattern) => text.includes(pattern));
}

export function reloadAfterModuleFailure(reload: () => void = () => window.location.reload()): void {
  const last = sessionStore.get(STORAGE_KEYS.chunkReloadAt);
  const lastAt = Number(last);
  const now = Date.now();
  if (last !== null && Number.isFinite(lastAt) && lastAt > 0 && now < lastAt + RELOAD_WINDOW_MS) return;
  // Without a stored mark the gate could not hold back the next reload, so none happens.
  if (!sessionStore.set(STORAGE_KEYS.chunkReloadAt, String(now))) return;
  reload();
}

/**
 * How long a failure waits before it counts: a page that is already leaving (a reload after signing in stops the
 * modules in flight) is gone by then, and must not use up the once-a-minute reload of the page that follows.
 */
export const FAILURE_SETTLE_MS = 1000;

export function installModuleReloadGuard(reload?: () => void): () => void {
  let pending: ReturnType<typeof setTimeout> | null = null;
  const gate = () => {
    if (pending !== null) return;
    pending = setTimeout(() => {
      pending = null;
      reloadAfterModuleFailure(reload);
    }, FAILURE_SETTLE_MS);
  };
  const onPageHide = () => {
    if (pending !== null) clearTimeout(pending);
    pending = null;
  };
  const onPreloadError = (event: Event) => {
    event.preventDefault();
    gate();
  };
  const onRejection = (event: PromiseRejectionEvent) => {
    if (!isModuleLoadFailure(event.reason)) return;
    event.preventDefault();
    gate();
  };
  const onError = (event: ErrorEvent) => {
    if (isModuleLoadFailure(event.error ?? event.message)) gate();
  };
  window.addEventListener(PRELOAD_ERROR_EVENT, onPreloadError);
  window.addEventListener('unhandledrejection', onRejection);
  window.addEventListener('error', onError);
  window.addEventListener('pagehide', onPageHide);
  return () => {
    onPageHide();
    window.removeEventListener('pagehide', onPageHide);
    window.removeEventListener(PRELOAD_ERROR_EVENT, onPreloadError);
    window.removeEventListener('unhandledrejection', onRejection);
    window.removeEventListener('error', onError);
  };
}
