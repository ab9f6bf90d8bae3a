// Session carriers of backend requests: the page sends its token under `qz_session` and `X-QZ-Session` only,
// and removes every carrier from a request that authenticates with authorization headers instead.
import { guardDesktopApiRequest, resolveDesktopApiBase } from './desktopGuard';
import { asRecord, type AnyRecord } from './records';
import {
  ensureSessionToken,
  getAuthorizationHeaders,
  getChatRuntime,
  getServerAccessHeaders,
  hasAuthorization,
} from './runtimeAccess';

export const SESSION_PARAM = 'qz_session';
export const SESSION_HEADER = 'X-QZ-Session';
export const SESSION_CARRIER_PARAMS = ['qz_session', 'sessid', 'dezavu_runtime_session'] as const;
export const SESSION_CARRIER_HEADERS = ['X-QZ-Session-Id', 'X-QZ-Session'] as const;

/** The fields of a request configuration this module reads and writes (axios' and the page's other clients). */
export interface SessionRequestConfig {
  url?: string;
  baseURL?: string;
  method?: string;
  headers?: unknown;
  params?: unknown;
  data?: unknown;
}

export interface AttachSessionOptions {
  createIfMissing?: boolean;
  includeHeader?: boolean;
  includePayload?: boolean;
}

// ---- headers (an axios header object or a plain record) -----------------------------------------------------

function headerBag(config: SessionRequestConfig): AnyRecord {
  const existing = config.headers;
  if (typeof existing === 'object' && existing !== null) return existing as AnyRecord;
  const created: AnyRecord = {};
  config.headers = created;
  return created;
}

function removeHeader(config: SessionRequestConfig, name: string): void {
  const headers = config.headers;
  if (typeof headers !== 'object' || headers === null) return;
  const wanted = name.toLowerCase();
  for (const key of Object.keys(headers)) {
    if (key.toLowerCase() === wanted) delete (headers as AnyRecord)[key];
  }
}

function setHeader(config: SessionRequestConfig, name: string, value: string): void {
  removeHeader(config, name);
  headerBag(config)[name] = value;
}

function headerValue(config: SessionRequestConfig, name: string): string {
  const headers = config.headers;
  if (typeof headers !== 'object' || headers === null) return '';
  const record = headers as AnyRecord;
  if (record[name] !== undefined && record[name] !== null) return String(record[name]);
  const wanted = name.toLowerCase();
  for (const key of Object.keys(record)) {
    if (key.toLowerCase() === wanted && record[key] !== undefined && record[key] !== null) return String(record[key]);
  }
  return '';
}

// ---- bodies --------------------------------------------------------------------------------------------------

type BodyKind = 'none' | 'form' | 'params' | 'raw' | 'json-text' | 'urlencoded-text' | 'text' | 'array' | 'object';

function isRawBody(body: unknown): boolean {
  return (
    (typeof Blob !== 'undefined' && body instanceof Blob) ||
    // By its tag: a buffer made in another realm (a worker's, a frame's) is no instance of this one's ArrayBuffer.
    Object.prototype.toString.call(body) === '[object ArrayBuffer]' ||
    ArrayBuffer.isView(body) ||
    (typeof ReadableStream !== 'undefined' && body instanceof ReadableStream)
  );
}

function bodyKind(config: SessionRequestConfig): BodyKind {
  const body = config.data;
  if (body === undefined || body === null || body === '') return 'none';
  if (typeof FormData !== 'undefined' && body instanceof FormData) return 'form';
  if (body instanceof URLSearchParams) return 'params';
  if (isRawBody(body)) return 'raw';
  if (typeof body === 'string') {
    const type = headerValue(config, 'Content-Type').toLowerCase();
    if (type.includes('application/json') || type.includes('+json')) return 'json-text';
    if (type.includes('application/x-www-form-urlencoded')) return 'urlencoded-text';
    return 'text';
  }
  if (Array.isArray(body)) return 'array';
  if (typeof body === 'object') return 'object';
  return 'text';
}

function parseJsonObject(text: string): AnyRecord | null {
  try {
    return asRecord(JSON.parse(text));
  } catch {
    return null;
  }
}

function isReplaceable(value: unknown): boolean {
  return value === null || (typeof value === 'string' && (!value.trim() || value.trim() === 'null'));
}

function copyForm(form: FormData, skip: ReadonlySet<string>): FormData {
  const copy = new FormData();
  form.forEach((value, key) => {
    if (!skip.has(key)) copy.append(key, value);
  });
  return copy;
}

function withoutNames<T extends AnyRecord>(record: T, names: readonly string[]): T {
  if (!names.some((name) => name in record)) return record;
  const copy: AnyRecord = { ...record };
  for (const name of names) delete copy[name];
  return copy as T;
}

// ---- URL query text ------------------------------------------------------------------------------------------

const CARRIER_NAMES = new Set<string>(SESSION_CARRIER_PARAMS);

function paramName(part: string): string {
  const at = part.indexOf('=');
  const raw = at < 0 ? part : part.slice(0, at);
  try {
    return decodeURIComponent(raw.replace(/\+/g, ' ')).toLowerCase();
  } catch {
    return raw.toLowerCase();
  }
}

/**
 * Removes the carrier parameters from a URL's query text, names matched case-insensitively. The rest of the
 * address keeps its exact text, so a relative URL still joins its base the same way.
 */
export function stripSessionParamsFromUrl(url: string): string {
  const hashAt = url.indexOf('#');
  const beforeHash = hashAt < 0 ? url : url.slice(0, hashAt);
  const fragment = hashAt < 0 ? '' : url.slice(hashAt);
  const queryAt = beforeHash.indexOf('?');
  if (queryAt < 0) return url;
  const head = beforeHash.slice(0, queryAt);
  const parts = beforeHash.slice(queryAt + 1).split('&');
  const kept = parts.filter((part) => part && !CARRIER_NAMES.has(paramName(part)));
  if (kept.length === parts.filter(Boolean).length) return url;
  return head + (kept.length ? `?${kept.join('&')}` : '') + fragment;
}

// ---- stripping -----------------------------------------------------------------------------------------------

export function stripSessionCarriers<T extends SessionRequestConfig>(config: T): T {
  for (const name of SESSION_CARRIER_HEADERS) removeHeader(config, name);
  if (typeof config.url === 'string') config.url = stripSessionParamsFromUrl(config.url);

  if (config.params instanceof URLSearchParams) {
    if (SESSION_CARRIER_PARAMS.some((name) => (config.params as URLSearchParams).has(name))) {
      const copy = new URLSearchParams(config.params);
      for (const name of SESSION_CARRIER_PARAMS) copy.delete(name);
      config.params = copy;
    }
  } else if (asRecord(config.params)) {
    config.params = withoutNames(config.params as AnyRecord, SESSION_CARRIER_PARAMS);
  }

  const skip = new Set<string>(SESSION_CARRIER_PARAMS);
  switch (bodyKind(config)) {
    case 'form':
      config.data = copyForm(config.data as FormData, skip);
      break;
    case 'params': {
      const copy = new URLSearchParams(config.data as URLSearchParams);
      for (const name of SESSION_CARRIER_PARAMS) copy.delete(name);
      config.data = copy;
      break;
    }
    case 'json-text': {
      const parsed = parseJsonObject(config.data as string);
      if (parsed) config.data = JSON.stringify(withoutNames(parsed, SESSION_CARRIER_PARAMS));
      break;
    }
    case 'urlencoded-text': {
      const parsed = new URLSearchParams(config.data as string);
      for (const name of SESSION_CARRIER_PARAMS) parsed.delete(name);
      config.data = parsed.toString();
      break;
    }
    case 'object':
      config.data = withoutNames(config.data as AnyRecord, SESSION_CARRIER_PARAMS);
      break;
    default:
      break;
  }
  return config;
}

// ---- where credentials may go --------------------------------------------------------------------------------

function originOf(text: string): string | null {
  try {
    const url = new URL(text);
    return /^https?:$/.test(url.protocol) ? url.origin : null;
  } catch {
    return null;
  }
}

/** The backend's origins: the runtime's API and Chat API bases and the resolved desktop base. */
export function apiOrigins(): Set<string> {
  const origins = new Set<string>();
  let runtime: { apiBaseUrl?: string; chatApiBaseUrl?: string } = {};
  try {
    runtime = getChatRuntime();
  } catch {
    runtime = {};
  }
  for (const text of [runtime.apiBaseUrl, runtime.chatApiBaseUrl, resolveDesktopApiBase()]) {
    const origin = text ? originOf(text) : null;
    if (origin) origins.add(origin);
  }
  return origins;
}

/**
 * The origin a request names: its absolute URL's, else its absolute base's; null when both are relative
 * (such a request is re-targeted at the backend by the desktop guard).
 */
export function requestOrigin(config: SessionRequestConfig): string | null {
  const url = typeof config.url === 'string' ? config.url.trim() : '';
  if (/^https?:\/\//i.test(url)) return originOf(url);
  const base = typeof config.baseURL === 'string' ? config.baseURL.trim() : '';
  if (/^https?:\/\//i.test(base)) return originOf(base);
  return null;
}

/** Whether the request goes to another origin than the backend's: such a request gets no credentials. */
export function isForeignRequest(config: SessionRequestConfig): boolean {
  const origin = requestOrigin(config);
  return origin !== null && !apiOrigins().has(origin);
}

// ---- attaching -----------------------------------------------------------------------------------------------

function putTokenInBody(config: SessionRequestConfig, token: string): void {
  switch (bodyKind(config)) {
    case 'none':
      config.data = { [SESSION_PARAM]: token };
      break;
    case 'form': {
      const form = config.data as FormData;
      if (!form.has(SESSION_PARAM) || isReplaceable(form.get(SESSION_PARAM))) form.set(SESSION_PARAM, token);
      break;
    }
    case 'params': {
      const params = config.data as URLSearchParams;
      if (!params.has(SESSION_PARAM) || isReplaceable(params.get(SESSION_PARAM))) params.set(SESSION_PARAM, token);
      break;
    }
    case 'json-text': {
      const parsed = parseJsonObject(config.data as string);
      if (parsed) config.data = JSON.stringify({ ...parsed, [SESSION_PARAM]: token });
      break;
    }
    case 'urlencoded-text': {
      const parsed = new URLSearchParams(config.data as string);
      if (!parsed.has(SESSION_PARAM) || isReplaceable(parsed.get(SESSION_PARAM))) {
        parsed.set(SESSION_PARAM, token);
        config.data = parsed.toString();
      }
      break;
    }
    case 'object':
      config.data = { ...(config.data as AnyRecord), [SESSION_PARAM]: token };
      break;
    default:
      // raw bytes, arrays and other texts carry no session field
      break;
  }
}

export function attachSessionToRequest<T extends SessionRequestConfig>(
  config: T,
  options: AttachSessionOptions = {},
): T {
  const { createIfMissing = true, includeHeader = true, includePayload = true } = options;
  if (isForeignRequest(config)) return stripSessionCarriers(config);
  if (hasAuthorization()) {
    guardDesktopApiRequest(config);
    stripSessionCarriers(config);
    for (const source of [getServerAccessHeaders(), getAuthorizationHeaders()]) {
      for (const [name, value] of Object.entries(source)) {
        if (value) setHeader(config, name, value);
      }
    }
    return config;
  }

  const token = createIfMissing ? ensureSessionToken() : getChatRuntime().sessionToken;
  if (!token) return stripSessionCarriers(config);

  const isGet = String(config.method ?? 'get').toLowerCase() === 'get';
  if (includeHeader && !isGet) setHeader(config, SESSION_HEADER, token);
  if (includePayload) {
    if (isGet) {
      if (config.params instanceof URLSearchParams) {
        const copy = new URLSearchParams(config.params);
        copy.set(SESSION_PARAM, token);
        config.params = copy;
      } else {
        config.params = { ...(asRecord(config.params) ?? {}), [SESSION_PARAM]: token };
      }
    } else {
      putTokenInBody(config, token);
    }
  }
  return config;
}
