// Address rules of the runtime: local-host refusal, API and WebSocket joins, session parameter stripping.

const LOCAL_HOST_NAMES = new Set(['localhost', '127.0.0.1', '[::1]', '::1']);
const LOCAL_PATTERN = /^(https?:\/\/)?([a-z0-9_-]+\.)?(localhost|127\.0\.0\.1)(:|\/|$)/i;
const LOOPBACK_PATTERN = /^(https?:\/\/)?(localhost|127\.0\.0\.1)(:|\/|$)/i;
export const SESSION_PARAMS = ['sessid', 'qz_session', 'dezavu_qz_session', 'dezavu_runtime_session'] as const;

function parseUrl(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

export function trimTrailingSlashes(text: string): string {
  return text.replace(/\/+$/, '');
}

export function isAbsoluteHttpUrl(text: string): boolean {
  return /^https?:\/\//i.test(text) && parseUrl(text) !== null;
}

export function isAbsoluteWsUrl(text: string): boolean {
  return /^wss?:\/\//i.test(text) && parseUrl(text) !== null;
}

/** The web view's own origin and every loopback name count as local and are never a backend. */
export function isLocalHostUrl(value: string): boolean {
  const text = value.trim();
  const url = parseUrl(text);
  if (url && url.hostname) {
    const host = url.hostname.toLowerCase();
    return host === 'localhost' || host.endsWith('.localhost') || LOCAL_HOST_NAMES.has(host);
  }
  return LOCAL_PATTERN.test(text);
}

/** A plain loopback http(s) origin (a development page), not the web view's ".localhost" origin. */
export function isLoopbackHttpOrigin(value: string): boolean {
  const url = parseUrl(value);
  if (url && /^https?:$/.test(url.protocol)) return LOCAL_HOST_NAMES.has(url.hostname.toLowerCase());
  if (url) return false;
  return LOOPBACK_PATTERN.test(value.trim());
}

export function originOf(text: string): string | null {
  const url = parseUrl(text.trim());
  if (!url || !/^https?:$/.test(url.protocol)) return null;
  return url.origin;
}

export function joinApiUrl(base: unknown, path: unknown): string {
  const cleanBase = trimTrailingSlashes(String(base ?? '').trim());
  const cleanPath = String(path ?? '').trim();
  if (!cleanPath) return cleanBase;
  if (/^(https?|wss?):\/\//i.test(cleanPath)) return trimTrailingSlashes(cleanPath);
  const withSlash = cleanPath.startsWith('/') ? cleanPath : `/${cleanPath}`;
  return cleanBase ? cleanBase + withSlash : withSlash;
}

/** Joins a root-relative path to the API base; anything else is answered as given. */
export function resolveApiUrlWith(apiBaseUrl: string, value: unknown): string {
  const text = value === null || value === undefined ? '' : String(value).trim();
  if (!text) return '';
  if (/^[a-z][a-z0-9+.-]*:/i.test(text) || text.startsWith('//') || !text.startsWith('/')) return text;
  if (!apiBaseUrl) return text;
  return joinApiUrl(apiBaseUrl, text);
}

export function toWebSocketBase(value: string): string {
  const text = trimTrailingSlashes(value.trim());
  if (/^wss?:\/\//i.test(text)) return text;
  if (/^https:\/\//i.test(text)) return `wss://${text.slice(8)}`;
  if (/^http:\/\//i.test(text)) return `ws://${text.slice(7)}`;
  if (text.startsWith('//')) {
    const secure = typeof location !== 'undefined' && location.protocol === 'https:';
    return `${secure ? 'wss' : 'ws'}:${text}`;
  }
  return text;
}

export function stripSessionParams(address: string): string {
  if (!address) return address;
  const url = parseUrl(address);
  if (url) {
    let changed = false;
    for (const name of SESSION_PARAMS) {
      if (url.searchParams.has(name)) {
        url.searchParams.delete(name);
        changed = true;
      }
    }
    return changed ? url.toString() : address;
  }
  let text = address;
  for (const name of SESSION_PARAMS) {
    text = text.replace(new RegExp(`([?&])${name}=[^&#]*&?`, 'g'), '$1');
  }
  return text.replace(/[?&]+#/, '#').replace(/[?&]+$/, '');
}

/** Appends `sessid` (in front of any fragment) unless the address already carries one. */
export function appendSessionParam(address: string, token: string): string {
  if (/[?&]sessid=/.test(address)) return address;
  const hashAt = address.indexOf('#');
  const head = hashAt >= 0 ? address.slice(0, hashAt) : address;
  const fragment = hashAt >= 0 ? address.slice(hashAt) : '';
  const joiner = head.includes('?') ? '&' : '?';
  return `${head}${joiner}sessid=${encodeURIComponent(token)}${fragment}`;
}

/** The http(s) origin a WebSocket address talks to, or null when it does not parse. */
export function wsHttpOrigin(address: string): string | null {
  const url = parseUrl(address);
  if (!url) return null;
  const protocol = url.protocol === 'wss:' ? 'https:' : url.protocol === 'ws:' ? 'http:' : null;
  if (!protocol) return null;
  return parseUrl(`${protocol}//${url.host}`)?.origin ?? null;
}
