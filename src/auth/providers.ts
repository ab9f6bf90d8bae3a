// Outside providers: which scripts may load, and the popup and identity sign-in flows.
import { providerErrorOf } from '../api/decoders/auth';
import { answerFieldOf } from '../api/decoders/envelope';
import { dictFrom } from '../lib/dict';
import { isPlainObject } from '../lib/object';
import { postForm, type AnyRecord } from './formPost';
import { loadAuthInfo } from './authInfo';
import { AUTH_TEXTS } from './texts';

/**
 * The exact sign-in widget scripts that may run in this page besides the backend's own: each provider that offers
 * a script widget, at its full address (versioned where the provider publishes versions). Providers that sign in
 * through popups need none. A general package CDN never belongs here: it serves anyone's code. The page's script
 * policy (shell/scriptPolicy) allows these files and the backend's origin.
 */
export const PROVIDER_SCRIPT_URLS: readonly string[] = [
  'https://telegram.org/js/telegram-widget.js?22',
  'https://accounts.google.com/gsi/client',
];

/** A provider script loads only from https on the backend's own origin or at a listed provider address. */
export function allowedProviderScript(script: unknown, authBase: string): string | null {
  if (typeof script !== 'string' || !/^https:\/\//i.test(script.trim())) return null;
  let url: URL;
  try {
    url = new URL(script.trim());
  } catch {
    return null;
  }
  if (url.protocol !== 'https:' || url.username || url.password) return null;
  let own: string | null = null;
  try {
    own = authBase ? new URL(authBase).origin : window.location.origin;
  } catch {
    own = null;
  }
  return url.origin === own || PROVIDER_SCRIPT_URLS.includes(url.href) ? url.href : null;
}

export function providerEntries(settings: AnyRecord): Record<string, AnyRecord> {
  const providers = isPlainObject(settings.providers) ? settings.providers : {};
  // Keyed by the backend's provider names: a prototype-less map without the reserved names.
  return dictFrom(Object.entries(providers).filter((entry): entry is [string, AnyRecord] => isPlainObject(entry[1])));
}

/** Details of a provider's failure answer: its `errors` entries, then its error text, else its code. */
export function providerErrorDetails(provider: string, answer: unknown): string {
  const record = isPlainObject(answer) ? answer : {};
  const pieces: string[] = [];
  if (Array.isArray(record.errors)) {
    for (const entry of record.errors) {
      if (!isPlainObject(entry)) continue;
      if (provider === 'yandex' && entry.code === 'invalid_state') pieces.push(AUTH_TEXTS.stateMismatch);
      else if (typeof entry.message === 'string' && entry.message) pieces.push(entry.message);
      else if (entry.code !== undefined && entry.code !== null && entry.code !== '') pieces.push(String(entry.code));
    }
  }
  const error = typeof record.error === 'string' ? record.error : typeof record.err === 'string' ? record.err : '';
  if (error) pieces.push(error);
  if (!pieces.length && record.code !== undefined && record.code !== null && record.code !== '') {
    pieces.push(`code: ${String(record.code)}`);
  }
  return pieces.join('; ');
}

function originOfBase(base: string): string {
  try {
    return new URL(base || window.location.href).origin;
  } catch {
    return window.location.origin;
  }
}

export type PopupEnding =
  { kind: 'message'; data: AnyRecord } | { kind: 'cancelled' | 'closed' | 'timeout' | 'blocked' };

interface PopupOptions {
  url: string;
  name: string;
  features: string;
  overlayId: string;
  overlayLabel?: string;
  /** Answers the message's data when it completes the flow; `popup` is the window this flow opened. */
  accept: (event: MessageEvent, popup: Window) => AnyRecord | null;
}

export const POPUP_LIMIT_MS = 120_000;
export const POPUP_POLL_MS = 300;

/** Opens a popup over a dimming overlay and settles on the first ending; every ending cleans up after itself. */
export function runPopup(options: PopupOptions, cancelRef?: { cancel?: () => void }): Promise<PopupEnding> {
  return new Promise((resolve) => {
    const popup = window.open(options.url, options.name, options.features);
    if (!popup) {
      resolve({ kind: 'blocked' });
      return;
    }
    const overlay = document.createElement('div');
    overlay.id = options.overlayId;
    overlay.className = 'qz-auth-overlay';
    if (options.overlayLabel) {
      overlay.setAttribute('role', 'dialog');
      overlay.setAttribute('aria-label', options.overlayLabel);
    }
    document.body.appendChild(overlay);
    let done = false;
    const finish = (ending: PopupEnding, close: boolean) => {
      if (done) return;
      done = true;
      if (close) {
        try {
          popup.close();
        } catch {
          /* already gone */
        }
      }
      overlay.remove();
      window.removeEventListener('message', onMessage);
      window.removeEventListener('keydown', onKey, true);
      clearInterval(poll);
      clearTimeout(limit);
      if (cancelRef) cancelRef.cancel = undefined;
      resolve(ending);
    };
    const onMessage = (event: MessageEvent) => {
      const data = event.source === popup ? options.accept(event, popup) : null;
      if (data) finish({ kind: 'message', data }, true);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') finish({ kind: 'cancelled' }, true);
    };
    overlay.addEventListener('pointerdown', (event) => event.preventDefault());
    overlay.addEventListener('click', () => finish({ kind: 'cancelled' }, true));
    window.addEventListener('message', onMessage);
    window.addEventListener('keydown', onKey, true);
    const poll = setInterval(() => {
      if (popup.closed) finish({ kind: 'closed' }, false);
    }, POPUP_POLL_MS);
    const limit = setTimeout(() => finish({ kind: 'timeout' }, true), POPUP_LIMIT_MS);
    if (cancelRef) cancelRef.cancel = () => finish({ kind: 'cancelled' }, true);
  });
}

function redirectPageField(): AnyRecord {
  try {
    const value = new URL(window.location.href).searchParams.get('redirect_page');
    return value === null ? {} : { redirect_page: value };
  } catch {
    return {};
  }
}

export interface FlowOutcome {
  error?: string;
  user?: AnyRecord | null;
}

async function knownUser(base: string): Promise<AnyRecord | null> {
  try {
    return (await loadAuthInfo(base)).user;
  } catch {
    return null;
  }
}

/** Popup sign-in of `vk`, `yandex`, `ok`, `mailru`: start, popup, callback, then ask who is signed in. */
export async function popupSignIn(base: string, provider: string): Promise<FlowOutcome> {
  let error: string | undefined;
  try {
    const expected = originOfBase(base);
    const start = await postForm(base, `/api/user/social/${provider}/start`, {
      origin: window.location.origin,
      ...redirectPageField(),
    });
    const startOk = start.success === true || start.success === 'ok';
    if (!startOk) {
      const details = providerErrorDetails(provider, start);
      return {
        error: details
          ? `${AUTH_TEXTS.notCompleted}: ${details}`
          : String(providerErrorOf(start) ?? '') || AUTH_TEXTS.startFailed,
      };
    }
    const redirect = String(answerFieldOf(start, 'redirect') ?? '');
    if (!redirect) return { error: AUTH_TEXTS.noStartRedirect };
    const width = 520;
    const height = 720;
    const left = Math.round(Math.max(0, (window.outerWidth - width) / 2));
    const top = Math.round(Math.max(0, (window.outerHeight - height) / 2));
    const ending = await runPopup({
      url: redirect,
      name: 'oauth',
      features: `width=${width},height=${height},left=${left},top=${top}`,
      overlayId: 'qz-oauth-overlay',
      accept: (event) => {
        if (event.origin !== expected || !isPlainObject(event.data)) return null;
        return event.data.type === 'oauth' && event.data.provider === provider ? event.data : null;
      },
    });
    if (ending.kind === 'blocked') error = AUTH_TEXTS.popupBlocked;
    else if (ending.kind === 'timeout') error = AUTH_TEXTS.popupTimeout;
    else if (ending.kind === 'message' && ending.data.success === false) {
      const details = providerErrorDetails(provider, ending.data);
      error = details ? `${AUTH_TEXTS.notCompleted}: ${details}` : AUTH_TEXTS.notCompleted;
    } else if (ending.kind === 'message') {
      const callback = await postForm(base, `/api/User/social/${provider}/callback`, {
        ...ending.data,
        ...redirectPageField(),
      });
      if (!(callback.success === true || callback.success === 'ok')) {
        const details = providerErrorDetails(provider, callback);
        error = details
          ? `${AUTH_TEXTS.notCompleted}: ${details}`
          : String(providerErrorOf(callback) ?? '') || AUTH_TEXTS.notCompleted;
      }
    }
    const user = await knownUser(base);
    return { error, user };
  } catch (failure) {
    return { error: failure instanceof Error && failure.message ? failure.message : AUTH_TEXTS.oauthFailed };
  }
}

const SERVER_PATH = /^\/(?!\/)[A-Za-z0-9/_-]{0,159}$/;

/** The identity server's start address on the auth base's origin, or null when the settings do not allow one. */
export function identityStartUrl(base: string, entry: AnyRecord): string | null {
  try {
    const start = entry.startPath;
    const complete = entry.popupCompletePath;
    if (typeof start !== 'string' || typeof complete !== 'string') return null;
    if (!SERVER_PATH.test(start) || !SERVER_PATH.test(complete)) return null;
    const origin = originOfBase(base);
    const url = new URL(start, origin);
    url.searchParams.set('auto', '1');
    url.searchParams.set('return', complete);
    return url.origin === origin ? url.toString() : null;
  } catch {
    return null;
  }
}

const IDENTITY_WAITS_MS = [100, 250, 500, 1_000];

/** Identity sign-in through the server's own page in a popup; only a message from that popup counts. */
export async function identitySignIn(
  base: string,
  entry: AnyRecord,
  cancelRef: { cancel?: () => void },
): Promise<FlowOutcome & { cancelled?: boolean }> {
  const url = identityStartUrl(base, entry);
  if (!url) return { error: AUTH_TEXTS.identityUnavailable };
  const expected = originOfBase(base);
  const width = Math.min(560, Math.max(360, window.screen.availWidth - 32));
  const height = Math.min(760, Math.max(600, window.screen.availHeight - 64));
  const left = Math.max(0, Math.round(window.screenX + (window.outerWidth - width) / 2));
  const top = Math.max(0, Math.round(window.screenY + (window.outerHeight - height) / 2));
  const ending = await runPopup(
    {
      url,
      name: 'qz-tolvane-auth',
      features: `popup,resizable,scrollbars,width=${width},height=${height},left=${left},top=${top}`,
      overlayId: 'qz-identity-auth-overlay',
      overlayLabel: AUTH_TEXTS.identityWaiting,
      accept: (event) => {
        if (event.origin !== expected) return null;
        const data: unknown = event.data;
        return isPlainObject(data) && data.type === 'qz:identity-auth:complete' && data.version === 1 ? data : null;
      },
    },
    cancelRef,
  );
  if (ending.kind === 'blocked') return { error: AUTH_TEXTS.identityBlocked };
  if (ending.kind === 'timeout') return { error: AUTH_TEXTS.identityTimeout };
  if (ending.kind === 'cancelled') return { cancelled: true };
  for (const wait of IDENTITY_WAITS_MS) {
    await new Promise((resolve) => setTimeout(resolve, wait));
    const user = await knownUser(base);
    if (user) return { user };
  }
  return { error: ending.kind === 'closed' ? AUTH_TEXTS.identityClosed : AUTH_TEXTS.identityFailed };
}
