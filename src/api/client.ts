// The backend clients: `apiClient` for JSON calls (envelope, alerts, session adoption) and `apiFiles` for uploads.
import axios, { AxiosError, type AxiosInstance, type AxiosResponse, type InternalAxiosRequestConfig } from 'axios';
import { showApiAlert } from './alertBus';
import { guardDesktopApiRequest } from './desktopGuard';
import { ApiEnvelopeError, REQUEST_FAILED_TEXT } from './errors';
import { isStoppedRedirect, REDIRECT_REFUSED_TEXT } from '../lib/noRedirect';
import { asRecord, type AnyRecord } from './records';
import { attachSessionToRequest, isForeignRequest, stripSessionCarriers } from './session';
import { adoptSessionToken, getChatRuntime, normalizeSessionToken } from './runtimeAccess';

declare module 'axios' {
  interface AxiosRequestConfig {
    /** No alert and no error log for this request's failure; the failure is still thrown. */
    suppressErrorAlert?: boolean;
  }
}

declare global {
  interface Window {
    __QZ_CHAT_DEBUG_SUPPRESSED_ERRORS__?: boolean;
  }
}

export const API_TEXTS = {
  badRequest: 'Некорректный запрос',
  unauthorized: 'Неавторизован. Пожалуйста, войдите снова.',
  forbidden: 'Доступ запрещён',
  notFound: 'Ресурс не найден',
  serverLater: 'Ошибка сервера. Попробуйте позже.',
  server: 'Ошибка сервера',
  network: 'Ошибка сети. Проверьте соединение.',
  noAnswer: 'Сервер не отвечает. Попробуйте снова.',
  setup: 'Ошибка настройки запроса',
  redirected: REDIRECT_REFUSED_TEXT,
} as const;

export const LOG_TEXTS = {
  error: 'Axios error:',
  suppressed: 'Axios suppressed error:',
} as const;

const DEBUG_STORAGE_KEY = 'dezavu.debug.suppressedErrors';
const ADOPTED_HEADERS = ['x-qz-session-id', 'x-qz-session', 'x-session-id'];

// ---- module constants, read once ----------------------------------------------------------------------------

function readRuntimeText(key: 'apiBaseUrl' | 'chatApiBaseUrl'): string {
  try {
    return getChatRuntime()[key] || '';
  } catch {
    return '';
  }
}

export const apiBase = readRuntimeText('apiBaseUrl');
export const chatApiBase = readRuntimeText('chatApiBaseUrl');

/** The absolute address a request goes to, as axios will build it. */
function targetOf(config: { url?: string; baseURL?: string }): URL | null {
  const url = config.url ?? '';
  try {
    if (/^https?:\/\//i.test(url)) return new URL(url);
    const base = (config.baseURL ?? '').replace(/\/+$/, '');
    return new URL(base + (url ? `/${url.replace(/^\/+/, '')}` : ''));
  } catch {
    return null;
  }
}

// ---- redirects -----------------------------------------------------------------------------------------------

/** The code of a request stopped at a redirect; its message is the user's text, its cause the original failure. */
export const REDIRECT_REFUSED_CODE = 'ERR_REDIRECT_REFUSED';

const fetchAdapter = axios.getAdapter('fetch');

// A stopped redirect's opaque answer has status 0, which axios would take for a success.
const isRedirectStatus = (status: number | undefined): boolean => isStoppedRedirect(status);

function redirectRefused(config: InternalAxiosRequestConfig, original: AxiosError): AxiosError {
  const refused = new AxiosError(
    API_TEXTS.redirected,
    REDIRECT_REFUSED_CODE,
    config,
    original.request,
    original.response,
  );
  refused.cause = original;
  return refused;
}

/**
 * Requests never follow a redirect: followed, a request would be sent again, session header and body included,
 * to wherever the answer points. Fetch stops at the redirect ("manual"), which, unlike a fetch that fails at one
 * ("error"), tells a redirect apart from a network failure.
 */
async function withoutRedirects(config: InternalAxiosRequestConfig): Promise<AxiosResponse> {
  // The fetch adapter would name itself in User-Agent, where a browser may let it: requests keep the web view's own,
  // and their CORS preflights name no header the backend has never been asked to allow.
  config.headers.set('User-Agent', false);
  let response: AxiosResponse;
  try {
    response = await fetchAdapter({ ...config, fetchOptions: { ...config.fetchOptions, redirect: 'manual' } });
  } catch (error) {
    if (error instanceof AxiosError && isRedirectStatus(error.response?.status)) throw redirectRefused(config, error);
    throw error;
  }
  if (isRedirectStatus(response.status)) {
    const text = `Redirect answer with status ${response.status}`;
    throw redirectRefused(
      config,
      new AxiosError(text, AxiosError.ERR_BAD_RESPONSE, config, response.request, response),
    );
  }
  return response;
}

// ---- request rules -------------------------------------------------------------------------------------------

function requestRules(config: InternalAxiosRequestConfig): InternalAxiosRequestConfig {
  config.withCredentials = true;
  config.adapter = withoutRedirects;
  guardDesktopApiRequest(config);
  if (isForeignRequest(config)) {
    // Another origin never receives the user's cookies, session or authorization.
    config.withCredentials = false;
    return stripSessionCarriers(config);
  }
  return attachSessionToRequest(config);
}

// ---- response rules (apiClient only) -------------------------------------------------------------------------

function adoptFromAnswer(response: AxiosResponse): void {
  const body = asRecord(response.data) ?? {};
  const data = asRecord(body.data) ?? {};
  const headers = (response.headers ?? {}) as AnyRecord;
  const headerOf = (name: string): unknown =>
    typeof (headers as { get?: unknown }).get === 'function'
      ? (headers as { get: (n: string) => unknown }).get(name)
      : headers[name];
  const candidates = [body.sessid, body.qz_session, data.sessid, data.qz_session, ...ADOPTED_HEADERS.map(headerOf)];
  const token = candidates.find((value) => typeof value === 'string' && value.trim());
  if (typeof token !== 'string') return;
  const text = token.trim();
  // Only a well-formed token is handed over: a stray value must never wipe the session the page holds.
  if (!normalizeSessionToken(text) || text === getChatRuntime().sessionToken) return;
  adoptSessionToken(text);
}

function onAnswer(response: AxiosResponse): AxiosResponse {
  adoptFromAnswer(response);
  const body = asRecord(response.data);
  if (body && body.success === false) {
    const text = typeof body.err === 'string' && body.err ? body.err : REQUEST_FAILED_TEXT;
    if (!response.config?.suppressErrorAlert) showApiAlert(text, { type: 'error' });
    throw new ApiEnvelopeError(text, typeof body.err_code === 'string' ? body.err_code : '', body);
  }
  return response;
}

export function isCancellation(error: unknown): boolean {
  const record = asRecord(error);
  return (
    axios.isCancel(error) ||
    record?.code === 'ERR_CANCELED' ||
    record?.name === 'CanceledError' ||
    record?.name === 'AbortError'
  );
}

/**
 * Our words for a failed request: the envelope's or a 400's `err`, else a text for the kind of failure (never the
 * browser's own words).
 */
export function requestFailureText(error: unknown): string {
  const record = asRecord(error) ?? {};
  if (record.code === REDIRECT_REFUSED_CODE) return API_TEXTS.redirected;
  const response = asRecord(record.response);
  if (response) {
    const status = Number(response.status);
    const body = asRecord(response.data);
    if (status === 400) return typeof body?.err === 'string' && body.err ? body.err : API_TEXTS.badRequest;
    if (status === 401) return API_TEXTS.unauthorized;
    if (status === 403) return API_TEXTS.forbidden;
    if (status === 404) return API_TEXTS.notFound;
    if ([500, 502, 503, 504].includes(status)) return API_TEXTS.serverLater;
    return API_TEXTS.server;
  }
  if (record.request) return record.code === 'ERR_NETWORK' ? API_TEXTS.network : API_TEXTS.noAnswer;
  return typeof record.message === 'string' && record.message ? record.message : API_TEXTS.setup;
}

function suppressedDebugOn(): boolean {
  if (typeof window === 'undefined') return false;
  if (window.__QZ_CHAT_DEBUG_SUPPRESSED_ERRORS__ === true) return true;
  try {
    return window.localStorage.getItem(DEBUG_STORAGE_KEY) === '1';
  } catch {
    return false;
  }
}

/**
 * What a log line may say about a failed request: method, path, status and code. Never the query, the body
 * or the headers, which carry the session token or authorization.
 */
export function describeFailure(error: unknown): { method: string; path: string; status: number | null; code: string } {
  const record = asRecord(error) ?? {};
  const config = asRecord(record.config) ?? {};
  const target = targetOf({
    url: typeof config.url === 'string' ? config.url : '',
    baseURL: typeof config.baseURL === 'string' ? config.baseURL : '',
  });
  const status = Number(asRecord(record.response)?.status);
  return {
    method: String(config.method ?? '').toUpperCase(),
    path: target ? target.pathname : '',
    status: Number.isFinite(status) ? status : null,
    code: typeof record.code === 'string' ? record.code : '',
  };
}

function onFailure(error: unknown): never {
  if (isCancellation(error)) throw error;
  const text = requestFailureText(error);
  const config = asRecord(asRecord(error)?.config);
  if (config?.suppressErrorAlert) {
    if (suppressedDebugOn()) console.warn(LOG_TEXTS.suppressed, describeFailure(error));
  } else {
    console.error(LOG_TEXTS.error, describeFailure(error));
    showApiAlert(text, { type: 'error' });
  }
  throw error;
}

// ---- the clients ---------------------------------------------------------------------------------------------

function createClient(withResponseRules: boolean): AxiosInstance {
  const client = axios.create({
    baseURL: apiBase || undefined,
    withCredentials: true,
    headers: { 'Content-Type': 'application/json' },
  });
  client.interceptors.request.use(requestRules);
  if (withResponseRules) client.interceptors.response.use(onAnswer, onFailure);
  return client;
}

export const apiClient = createClient(true);
export const apiFiles = createClient(false);

/** Posts a shallow copy of the body to a full Chat API URL and answers the body of the answer. */
export async function chatApiPost<T = AnyRecord>(
  url: string,
  body?: AnyRecord | null,
  config?: Parameters<AxiosInstance['post']>[2],
): Promise<T> {
  const response = await apiClient.post<T>(url, { ...(body ?? {}) }, config);
  return response.data;
}

export { AxiosError };
