// The runtime configuration: where and how the page reaches the chat backend, and the tokens it holds.
import '../boot/globals';
import { isPlainObject } from '../boot/globals';
import { invokeNative } from '../boot/native';
import { CONSOLE, EVENTS, STORAGE_KEYS } from '../texts';
import { generateSessionToken, hasAuthorizationPrefix, normalizeOptionalText, normalizeSessionToken } from './tokens';
import {
  appendSessionParam,
  isAbsoluteHttpUrl,
  isAbsoluteWsUrl,
  isLocalHostUrl,
  isLoopbackHttpOrigin,
  joinApiUrl,
  originOf,
  resolveApiUrlWith,
  SESSION_PARAMS,
  stripSessionParams,
  toWebSocketBase,
  trimTrailingSlashes,
  wsHttpOrigin,
} from './urls';

export type HeaderMap = Record<string, string>;
export type WsTransport = 'browser' | 'native' | 'auto';
export type WsSessionMode = 'cookie' | 'query' | 'header';

export interface ChatRuntime {
  target: string;
  apiBaseUrl: string;
  apiPrefix: string;
  chatApiBaseUrl: string;
  wsBaseUrl: string;
  wsPath: string;
  wsUrl: string;
  wsTransport: WsTransport;
  wsSessionMode: WsSessionMode;
  wsHeaders: HeaderMap;
  sessionToken: string | null;
  authorizationToken: string | null;
  authorizationHeaders: HeaderMap;
  serverAccessHeaders: HeaderMap;
  locationOrigin: string;
  profileId: string | null;
  storageNamespace: string | null;
  guestMode: boolean;
  isDesktop: boolean;
}

export type RuntimeOverrides = Record<string, unknown>;

const DEFAULT_TARGET = 'desktop';
const DEFAULT_API_PREFIX = '/api/Chat';
const DEFAULT_WS_PATH = '/ws';
const PROFILE_ID_FORM = /^[A-Za-z0-9_-]{4,80}$/;
const NAMESPACE_FORMS = [/^[A-Za-z0-9,_-]{16,128}$/, /^[A-Za-z0-9._:-]{8,128}$/];

let cachedRuntime: ChatRuntime | null = null;
/** Profile id -> last token adopted for it. Kept in memory only: the shell's session file is the durable copy. */
const profileSessionMirror = new Map<string, string>();
/** Native mirror calls run one after another so that an older token can never be saved after a newer one. */
let mirrorQueue: Promise<void> = Promise.resolve();

// ---- small readers -------------------------------------------------------------------------------------------

function firstText(...values: unknown[]): string | null {
  for (const value of values) {
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return null;
}

export function cleanHeaderMap(value: unknown): HeaderMap {
  const out: HeaderMap = {};
  if (!isPlainObject(value)) return out;
  for (const [name, headerValue] of Object.entries(value)) {
    if (typeof headerValue !== 'string') continue;
    const key = name.trim();
    const text = headerValue.trim();
    if (key && text) out[key] = text;
  }
  return out;
}

function safeLocalGet(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function removeWebCarriers(): void {
  for (const key of STORAGE_KEYS.webSessionCarriers) {
    try {
      window.localStorage.removeItem(key);
    } catch {
      /* storage unavailable */
    }
  }
}

function readCookie(name: string): string | null {
  try {
    for (const part of document.cookie.split(';')) {
      const at = part.indexOf('=');
      if (at < 0 || part.slice(0, at).trim() !== name) continue;
      const raw = part.slice(at + 1).trim();
      try {
        return decodeURIComponent(raw);
      } catch {
        return raw;
      }
    }
  } catch {
    /* no cookies */
  }
  return null;
}

function addressInputs(): RuntimeOverrides {
  const out: RuntimeOverrides = {};
  let params: URLSearchParams;
  try {
    params = new URLSearchParams(window.location.search);
  } catch {
    return out;
  }
  const get = (name: string) => firstText(params.get(name));
  const target = get('dezavu_runtime_target');
  if (target) out.target = target;
  const session = firstText(
    ...['dezavu_runtime_session', 'dezavu_qz_session', 'qz_session', 'sessid'].map((n) => params.get(n)),
  );
  const mode = get('dezavu_ws_session_mode');
  if (session) {
    out.sessionToken = session;
    out.wsSessionMode = mode ?? 'query';
  } else if (mode) {
    out.wsSessionMode = mode;
  }
  const authorization = get('authorization_token');
  if (authorization) {
    out.authorizationToken = authorization;
    out.authorizationHeaders = { Authorization: `Bearer ${authorization}` };
  }
  const serverKey = get('qz_server_key');
  if (serverKey) out.serverAccessHeaders = { 'X-QZ-Server-Key': serverKey };
  return out;
}

function mergeInputs(...layers: unknown[]): RuntimeOverrides {
  const out: RuntimeOverrides = {};
  for (const layer of layers) {
    if (!isPlainObject(layer)) continue;
    for (const [key, value] of Object.entries(layer)) {
      if (value !== undefined) out[key] = value;
    }
  }
  return out;
}

function pathValue(root: unknown, path: string[]): unknown {
  let node = root;
  for (const key of path) {
    if (!isPlainObject(node)) return undefined;
    node = node[key];
  }
  return node;
}

/** The backend named by the desktop configuration or the bootstrap record, never a local host. */
export function desktopConfigApiBase(): string | null {
  const config = typeof window !== 'undefined' ? window.QZ_DESKTOP_CONFIG : undefined;
  const boot = typeof window !== 'undefined' ? window.QZ_DESKTOP_BOOTSTRAP : undefined;
  const candidates: Array<[unknown, string[]]> = [
    [config, ['runtime', 'apiBaseUrl']],
    [config, ['runtime', 'locationOrigin']],
    [config, ['raw', 'backend', 'host']],
    [config, ['raw', 'backend', 'api_base_url']],
    [config, ['raw', 'backend', 'apiBaseUrl']],
    [boot, ['activeRuntime', 'apiBaseUrl']],
    [boot, ['activeRuntime', 'locationOrigin']],
    [boot, ['activeProfile', 'origin']],
    [boot, ['activeConfig', 'runtime', 'apiBaseUrl']],
    [boot, ['activeConfig', 'runtime', 'locationOrigin']],
    [boot, ['activeConfig', 'raw', 'backend', 'host']],
    [boot, ['activeConfig', 'raw', 'backend', 'api_base_url']],
  ];
  for (const [root, path] of candidates) {
    const value = pathValue(root, path);
    if (typeof value !== 'string') continue;
    const text = trimTrailingSlashes(value.trim());
    if (text && isAbsoluteHttpUrl(text) && !isLocalHostUrl(text)) return text;
  }
  return null;
}

// ---- resolution ----------------------------------------------------------------------------------------------

export function resolveChatRuntime(overrides?: RuntimeOverrides): ChatRuntime {
  const input = mergeInputs(addressInputs(), window.QZ_CHAT_CONFIG, window.QZ_CHAT_RUNTIME, overrides);

  const prefixInput = firstText(input.apiPrefix) ?? DEFAULT_API_PREFIX;
  const chatApiInput = firstText(input.chatApiBaseUrl);
  let baseCandidate =
    firstText(input.apiBaseUrl) ??
    (chatApiInput ? originOf(chatApiInput) : isAbsoluteHttpUrl(prefixInput) ? originOf(prefixInput) : null) ??
    desktopConfigApiBase() ??
    '';
  baseCandidate = trimTrailingSlashes(baseCandidate);
  if (baseCandidate && isLocalHostUrl(baseCandidate)) {
    console.error(CONSOLE.apiBaseBlocked, baseCandidate);
    baseCandidate = '';
  }
  const apiBaseUrl = baseCandidate;
  const apiPrefix = isAbsoluteHttpUrl(prefixInput)
    ? prefixInput
    : prefixInput.startsWith('/')
      ? prefixInput
      : `/${prefixInput}`;
  const chatApiBaseUrl = chatApiInput ? trimTrailingSlashes(chatApiInput) : joinApiUrl(apiBaseUrl, apiPrefix);
  const locationOrigin = trimTrailingSlashes(firstText(input.locationOrigin, apiBaseUrl) ?? '');

  const profileIdText = firstText(input.profileId);
  const profileId =
    profileIdText && PROFILE_ID_FORM.test(profileIdText) && profileIdText !== 'null' && profileIdText !== 'undefined'
      ? profileIdText
      : null;
  const namespaceText = firstText(input.storageNamespace);
  const storageNamespace =
    namespaceText && NAMESPACE_FORMS.some((form) => form.test(namespaceText))
      ? namespaceText
      : profileId
        ? `profile.${profileId}`
        : null;

  const givenAuthorization = normalizeOptionalText(input.authorizationToken);
  const authorizationHeaders = cleanHeaderMap(input.authorizationHeaders);
  if (givenAuthorization && !('Authorization' in authorizationHeaders)) {
    authorizationHeaders.Authorization = `Bearer ${givenAuthorization}`;
  }
  const serverAccessHeaders = cleanHeaderMap(input.serverAccessHeaders);

  let candidate: string | null;
  if (profileId) {
    candidate = normalizeSessionToken(input.sessionToken) ?? normalizeSessionToken(profileSessionMirror.get(profileId));
  } else {
    candidate =
      normalizeSessionToken(input.sessionToken) ??
      normalizeSessionToken(window.QZ_SESSION) ??
      normalizeSessionToken(safeLocalGet('qz_session')) ??
      normalizeSessionToken(safeLocalGet('qz-session')) ??
      normalizeSessionToken(readCookie('qz_session'));
  }
  let authorizationToken: string | null;
  let sessionToken: string | null;
  if (hasAuthorizationPrefix(candidate)) {
    authorizationToken = givenAuthorization ?? candidate;
    sessionToken = null;
  } else {
    authorizationToken = givenAuthorization;
    sessionToken = candidate;
  }
  if (authorizationToken && !('Authorization' in authorizationHeaders)) {
    authorizationHeaders.Authorization = `Bearer ${authorizationToken}`;
  }

  if (profileId && sessionToken && !profileSessionMirror.has(profileId)) {
    writeProfileSessionMirror(profileId, sessionToken);
    removeWebCarriers();
  }

  const pathText = firstText(input.wsPath) ?? DEFAULT_WS_PATH;
  const wsPath = pathText.startsWith('/') || isAbsoluteWsUrl(pathText) ? pathText : `/${pathText}`;
  const wsBaseSource = firstText(input.wsBaseUrl, apiBaseUrl) ?? desktopConfigApiBase();
  const wsBaseUrl = wsBaseSource ? toWebSocketBase(wsBaseSource) : '';
  const transportText = firstText(input.wsTransport);
  const wsTransport: WsTransport =
    transportText === 'browser' || transportText === 'native' || transportText === 'auto' ? transportText : 'auto';
  const modeText = firstText(input.wsSessionMode);
  const wsSessionMode: WsSessionMode =
    modeText === 'cookie' || modeText === 'query' || modeText === 'header' ? modeText : 'query';

  let wsAddress =
    firstText(input.wsUrl) ?? (isAbsoluteWsUrl(wsPath) ? wsPath : wsBaseUrl ? wsBaseUrl + wsPath : wsPath);
  if (wsSessionMode === 'query' && sessionToken) wsAddress = appendSessionParam(wsAddress, sessionToken);
  const wsUrl = desktopWsCheck(wsAddress);

  const wsHeaders = cleanHeaderMap(input.wsHeaders);
  if (wsSessionMode === 'header' && sessionToken) wsHeaders['X-QZ-Session'] = wsHeaders['X-QZ-Session'] || sessionToken;
  Object.assign(wsHeaders, serverAccessHeaders, authorizationHeaders);

  return {
    target: DEFAULT_TARGET,
    apiBaseUrl,
    apiPrefix,
    chatApiBaseUrl,
    wsBaseUrl,
    wsPath,
    wsUrl,
    wsTransport,
    wsSessionMode,
    wsHeaders,
    sessionToken,
    authorizationToken,
    authorizationHeaders,
    serverAccessHeaders,
    locationOrigin,
    profileId,
    storageNamespace,
    guestMode: false,
    isDesktop: true,
  };
}

function desktopWsCheck(address: string): string {
  if (!address) return '';
  if (!isAbsoluteWsUrl(address)) return isLoopbackHttpOrigin(pageOrigin()) ? address : '';
  const origin = wsHttpOrigin(address);
  if (!origin) return '';
  if (isLocalHostUrl(origin) && !isLoopbackHttpOrigin(origin)) return '';
  return address;
}

function pageOrigin(): string {
  try {
    return window.location.origin;
  } catch {
    return '';
  }
}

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

// ---- tokens --------------------------------------------------------------------------------------------------

function mirrorNativeSession(profileId: string, token: string | null): void {
  const call = !token
    ? () => invokeNative('qz_profile_clear_session', { profileId })
    : hasAuthorizationPrefix(token)
      ? () => invokeNative('qz_profile_set_session', { profileId, authorizationToken: token, user: null })
      : () => invokeNative('qz_profile_set_session', { profileId, sessionToken: token, user: null });
  // Failures are ignored on purpose (and never logged: the arguments hold a token).
  mirrorQueue = mirrorQueue.then(call).then(
    () => undefined,
    () => undefined,
  );
}

/** Settles once every mirror call sent so far has been answered. */
export function whenSessionMirrorSettled(): Promise<void> {
  return mirrorQueue;
}

export function writeProfileSessionMirror(profileId: string | null | undefined, token: string | null): void {
  if (!profileId) return;
  if (token) profileSessionMirror.set(profileId, token);
  else profileSessionMirror.delete(profileId);
  mirrorNativeSession(profileId, token);
}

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
    if (profileId) profileSessionMirror.delete(profileId);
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
    window.QZ_CHAT_RUNTIME = copy as Window['QZ_CHAT_RUNTIME'];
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

/** Test hook: forget the cached runtime and the in-memory mirror. */
export function resetChatRuntimeForTests(): void {
  cachedRuntime = null;
  profileSessionMirror.clear();
  mirrorQueue = Promise.resolve();
}
