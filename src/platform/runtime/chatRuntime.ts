// The runtime configuration as the page uses it: the resolved record, published to the page globals and cached,
// its accessors, and the adoption and clearing of session tokens.
import { isPlainObject } from '../../lib/object';
import { CONSOLE, EVENTS } from '../texts';
import './globals';
import { resolveChatRuntime } from './resolveRuntime';
import { cleanHeaderMap, removeWebCarriers } from './runtimeInputs';
import { forgetMirroredSession, writeProfileSessionMirror } from './sessionMirror';
import { generateSessionToken, hasAuthorizationPrefix, normalizeSessionToken } from './tokens';
import type { ChatRuntime, HeaderMap, RuntimeOverrides } from './types';
import { joinApiUrl, resolveApiUrlWith, SESSION_PARAMS, stripSessionParams } from './urls';

export type { ChatRuntime, HeaderMap, RuntimeOverrides, WsSessionMode, WsTransport } from './types';
export { cleanHeaderMap, desktopConfigApiBase } from './runtimeInputs';
export { resolveChatRuntime } from './resolveRuntime';
export { whenSessionMirrorSettled, writeProfileSessionMirror } from './sessionMirror';

let cachedRuntime: ChatRuntime | null = null;

// ---- publishing and accessors --------------------------------------------------------------------------------

export function publishChatRuntime(runtime: ChatRuntime): void {
  const former = isPlainObject(window.QZ_CHAT_RUNTIME) ? window.QZ_CHAT_RUNTIME : {};
  window.QZ_CHAT_RUNTIME = { ...former, ...runtime };
  window.QZ_SESSION = runtime.sessionToken;
  window.LOCATION_ORIGIN = runtime.locationOrigin || '';
}

export function setChatRuntime(overrides?: RuntimeOverrides): ChatRuntime {
  const runtime = resolveChatRuntime(overrides);
  publishChatRuntime(runtime);
  cachedRuntime = runtime;
  return runtime;
}

export function getChatRuntime(): ChatRuntime {
  return cachedRuntime ?? setChatRuntime();
}

export const getApiBaseUrl = (): string => getChatRuntime().apiBaseUrl;
export const getChatApiBaseUrl = (): string => getChatRuntime().chatApiBaseUrl;
export const getLocationOrigin = (): string => getChatRuntime().locationOrigin;
export const getWsUrl = (): string => getChatRuntime().wsUrl;
export const getSessionToken = (): string | null => getChatRuntime().sessionToken;
export const getAuthorizationHeaders = (): HeaderMap => ({ ...getChatRuntime().authorizationHeaders });
export const getServerAccessHeaders = (): HeaderMap => ({ ...getChatRuntime().serverAccessHeaders });
export const hasAuthorization = (): boolean => {
  const runtime = getChatRuntime();
  return Boolean(runtime.authorizationToken) || Object.keys(runtime.authorizationHeaders).length > 0;
};
export const usesCredentials = (): boolean => true;
export const getFetchCredentials = (): RequestCredentials => 'include';
export const isSameOriginWebPage = (): boolean => false;
export const resolveApiUrl = (value: unknown): string => resolveApiUrlWith(getChatRuntime().apiBaseUrl, value);
export { joinApiUrl, stripSessionParams };

function withoutHeaders(headers: HeaderMap, names: string[]): HeaderMap {
  const out = { ...headers };
  for (const name of names) delete out[name];
  return out;
}

// ---- session adoption and clearing ---------------------------------------------------------------------------

export function adoptSessionToken(token: unknown): ChatRuntime {
  const next = normalizeSessionToken(token);
  const current = getChatRuntime();
  if (hasAuthorizationPrefix(next)) {
    if (next === current.authorizationToken) return current;
    const runtime = setChatRuntime({
      ...current,
      sessionToken: null,
      authorizationToken: next,
      authorizationHeaders: { Authorization: `Bearer ${next}` },
    });
    if (runtime.profileId) writeProfileSessionMirror(runtime.profileId, next);
    return runtime;
  }
  if (next === current.sessionToken) return current;
  const strippedWs = current.wsUrl ? stripSessionParams(current.wsUrl) : '';
  // The former session must not survive as the header-mode WebSocket header either.
  const wsHeaders =
    current.wsHeaders['X-QZ-Session'] === current.sessionToken
      ? withoutHeaders(current.wsHeaders, ['X-QZ-Session'])
      : current.wsHeaders;
  const runtime = setChatRuntime({
    ...current,
    wsHeaders,
    wsUrl: strippedWs || undefined,
    sessionToken: next,
    authorizationToken: current.authorizationToken,
    authorizationHeaders: current.authorizationHeaders,
  });
  if (runtime.profileId) {
    writeProfileSessionMirror(runtime.profileId, next);
    removeWebCarriers();
  }
  window.dispatchEvent(
    new CustomEvent(EVENTS.sessionChanged, {
      detail: { sessionToken: next, previousSessionToken: current.sessionToken },
    }),
  );
  return runtime;
}

export function ensureSessionToken(): string | null {
  const current = getChatRuntime().sessionToken;
  if (current) return current;
  return adoptSessionToken(generateSessionToken()).sessionToken;
}

export interface ClearCarrierOptions {
  clearDesktopProfileFallback?: boolean;
  preserveAuthorization?: boolean;
  preserveServerAccess?: boolean;
}

export function clearStaleSessionCarriers(options: ClearCarrierOptions = {}): void {
  if (options.clearDesktopProfileFallback) {
    const profileId = getChatRuntime().profileId;
    if (profileId) forgetMirroredSession(profileId);
  }
  let removedUrlSession = false;
  try {
    const url = new URL(window.location.href);
    for (const name of SESSION_PARAMS) {
      if (url.searchParams.has(name)) {
        url.searchParams.delete(name);
        removedUrlSession = true;
      }
    }
    if (removedUrlSession) {
      window.history.replaceState(window.history.state, document.title, url.pathname + url.search + url.hash);
    }
  } catch {
    /* address not writable */
  }
  removeWebCarriers();
  window.QZ_SESSION = null;
  const published = window.QZ_CHAT_RUNTIME;
  if (isPlainObject(published)) {
    const copy: Record<string, unknown> = { ...published, sessionToken: null };
    copy.wsUrl = typeof published.wsUrl === 'string' ? stripSessionParams(published.wsUrl) : published.wsUrl;
    // wsHeaders is an input of the next resolution: drop the cleared credentials from it as well.
    const publishedHeaders = cleanHeaderMap(published.wsHeaders);
    const dropped = publishedHeaders['X-QZ-Session'] === published.sessionToken ? ['X-QZ-Session'] : [];
    if (!options.preserveAuthorization) {
      dropped.push(...Object.keys(cleanHeaderMap(published.authorizationHeaders)), 'Authorization');
      delete copy.authorizationToken;
      delete copy.authorizationHeaders;
    }
    if (!options.preserveServerAccess) {
      dropped.push(...Object.keys(cleanHeaderMap(published.serverAccessHeaders)));
      delete copy.serverAccessHeaders;
    }
    if (isPlainObject(published.wsHeaders)) copy.wsHeaders = withoutHeaders(publishedHeaders, dropped);
    window.QZ_CHAT_RUNTIME = copy;
  }
  cachedRuntime = null;
  let path = '';
  try {
    path = window.location.pathname;
  } catch {
    /* no address */
  }
  console.warn(CONSOLE.staleCarriersCleared, { removedUrlSession, path });
}
