// The sign-in API the desktop passes to the widget: sign-in, registration and provider sign-in succeed only
// when the answer carries a token the page can keep (cookies are not the desktop's session carrier).
import {
  createAuthApi,
  encodeForm,
  normalizeAuthAnswer,
  SOCIAL_AUTH_PATHS,
  type AuthApi,
  type AuthResult,
  type FieldMap,
} from '../../auth/authApi';
import { isPlainObject } from '../../lib/object';
import { extractAuthCredentials } from '../../platform/runtime/credentials';
import { SHELL_TEXTS } from './texts';

function textOf(value: unknown): string | null {
  return typeof value === 'string' && value.trim() ? value : null;
}

function firstDefined(...values: unknown[]): unknown {
  return values.find((value) => value !== undefined && value !== null);
}

export async function postAuthForm(apiBase: string, path: string, fields: FieldMap = {}): Promise<AuthResult> {
  const url = /^https?:\/\//i.test(path) ? path : apiBase.replace(/\/+$/, '') + path;
  let response: Response;
  let body: string;
  try {
    response = await fetch(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: encodeForm(Object.fromEntries(Object.entries(fields).map(([key, value]) => [key, value ?? '']))),
      credentials: 'omit',
    });
    body = await response.text();
  } catch (error) {
    return { success: false, error: (error instanceof Error && error.message) || SHELL_TEXTS.authUnavailable };
  }
  let answer: Record<string, unknown> = {};
  if (body) {
    try {
      const parsed: unknown = JSON.parse(body);
      answer = isPlainObject(parsed) ? parsed : {};
    } catch {
      return { success: false, error: SHELL_TEXTS.badAuthJson };
    }
  }
  if (!response.ok || !(answer.success === true || answer.success === 'ok')) {
    return {
      success: false,
      error: textOf(answer.err) ?? textOf(answer.error) ?? textOf(answer.message) ?? SHELL_TEXTS.authFailed,
    };
  }
  const data = normalizeAuthAnswer(answer);
  const credentials = extractAuthCredentials(data);
  if (!credentials.authorizationToken && !credentials.sessionToken)
    return { success: false, error: SHELL_TEXTS.noToken };
  const inner = isPlainObject(answer.data) ? answer.data : {};
  return {
    success: true,
    data,
    message: firstDefined(answer.message, inner.message),
    redirect: firstDefined(data.redirect, answer.redirect, inner.redirect),
  };
}

export function desktopAuthApi(apiBase: string): AuthApi {
  return {
    ...createAuthApi(apiBase),
    login: ({ login, password }) => postAuthForm(apiBase, '/api/user/auth', { login, pass: password }),
    register: (fields) => postAuthForm(apiBase, '/api/User/register', fields),
    socialAuth: (provider, payload) => {
      const path = SOCIAL_AUTH_PATHS[provider];
      if (!path) return Promise.resolve({ success: false, error: SHELL_TEXTS.authFailed });
      return postAuthForm(apiBase, path, isPlainObject(payload) ? payload : {});
    },
  };
}
