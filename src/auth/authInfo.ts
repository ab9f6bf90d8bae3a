// The server's sign-in settings and the user it already knows (cookies), with the older route as a fallback.
import { authInfoFailureOf } from '../api/decoders/auth';
import { failureText } from '../lib/failure';
import { isPlainObject } from '../lib/object';
import { fetchWithoutRedirect } from '../lib/noRedirect';
import type { AnyRecord } from './authApi';
import { AUTH_TEXTS } from './texts';

export interface AuthInfo {
  settings: AnyRecord;
  registered: boolean;
  user: AnyRecord | null;
}

export const AUTH_INFO_TIMEOUT_MS = 6_000;

class AuthInfoError extends Error {
  constructor(
    message: string,
    readonly fallback: boolean,
  ) {
    super(message);
  }
}

const FALLBACK_CODES = /not[-_ ]?found|unknown[-_ ]?(api[-_ ]?)?(method|route|function)|method[-_ ]?not[-_ ]?allowed/;

export function authInfoFrom(answer: AnyRecord): AuthInfo {
  const data = isPlainObject(answer.data) ? answer.data : answer;
  const settings = isPlainObject(data.settings) ? data.settings : isPlainObject(data.config) ? data.config : {};
  return {
    settings,
    registered: data.registered === true || data.registered === 1,
    user: isPlainObject(data.user) ? data.user : null,
  };
}

async function requestAuthInfo(url: string): Promise<AuthInfo> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), AUTH_INFO_TIMEOUT_MS);
  let response: Response;
  let text: string;
  try {
    response = await fetchWithoutRedirect(url, {
      credentials: 'include',
      headers: { Accept: 'application/json' },
      signal: controller.signal,
    });
    text = await response.text();
  } catch (error) {
    if (controller.signal.aborted) throw new AuthInfoError(AUTH_TEXTS.requestTimedOut, false);
    throw new AuthInfoError(failureText(error), false);
  } finally {
    clearTimeout(timer);
  }
  if (response.status < 200 || response.status > 299) {
    throw new AuthInfoError(`Auth info HTTP ${response.status}`, response.status === 404 || response.status === 405);
  }
  let answer: unknown;
  try {
    answer = JSON.parse(text);
  } catch {
    throw new AuthInfoError(AUTH_TEXTS.authInfoBadJson, true);
  }
  const record = isPlainObject(answer) ? answer : {};
  const data = isPlainObject(record.data) ? record.data : isPlainObject(answer) ? record : null;
  if (!(record.success === true || record.success === 'ok') || !data) {
    const failure = authInfoFailureOf(record);
    const message = failure.text || AUTH_TEXTS.authInfoFailed;
    throw new AuthInfoError(message, FALLBACK_CODES.test(`${failure.code} ${failure.said}`.toLowerCase()));
  }
  return authInfoFrom(record);
}

const pending = new Map<string, Promise<AuthInfo>>();

/** Calls for one base share the request while it is pending; once settled, the next call asks again. */
export function loadAuthInfo(base: string): Promise<AuthInfo> {
  const running = pending.get(base);
  if (running) return running;
  const request = (async () => {
    try {
      return await requestAuthInfo(`${base}/api/User/auth/info`);
    } catch (error) {
      if (error instanceof AuthInfoError && error.fallback) return requestAuthInfo(`${base}/api/User/authInfo`);
      throw error;
    }
  })().finally(() => pending.delete(base));
  pending.set(base, request);
  return request;
}
