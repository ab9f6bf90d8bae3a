// Who is signed in, and the session the page and the shell keep for the active profile.
import { answerUserOf, lastUserOf, meAnswerOf } from '../../api/decoders/account';
import { answerCodeOf, answerErrorTextOf } from '../../api/decoders/envelope';
import { desktopApiUrl } from '../../api/desktopGuard';
import { isPlainObject } from '../../lib/object';
import { clearProfileSession, setProfileSession, updateProfileLastUser } from '../../platform/bridge/profiles';
import {
  adoptSessionToken,
  clearStaleSessionCarriers,
  getChatRuntime,
  joinApiUrl,
} from '../../platform/runtime/chatRuntime';
import { buildSessionCheckRequest, extractAuthCredentials } from '../../platform/runtime/credentials';
import { SHELL_TEXTS } from './texts';

type AnyRecord = Record<string, unknown>;

export { lastUserOf };

export interface CurrentUserOutcome {
  registered: boolean;
  user: AnyRecord | null;
  raw: unknown;
}

/** Adds the session as `qz_session` unless the address already carries a session parameter. */
export function withSessionParameter(url: string, token: string | null | undefined): string {
  if (!token) return url;
  if (/[?&](qz_session|sessid)=/.test(url)) return url;
  return `${url}${url.includes('?') ? '&' : '?'}qz_session=${encodeURIComponent(token)}`;
}

function accountUrl(path: string): string {
  return joinApiUrl(desktopApiUrl() || getChatRuntime().apiBaseUrl, path);
}

function accountRequest(path: string) {
  const runtime = getChatRuntime();
  const request = buildSessionCheckRequest({
    sessionToken: runtime.sessionToken,
    serverAccessHeaders: runtime.serverAccessHeaders,
    authorizationHeaders: runtime.authorizationHeaders,
  });
  return { url: withSessionParameter(accountUrl(path), request.sessionToken), request };
}

export async function clearSignedInSession(): Promise<void> {
  clearStaleSessionCarriers({ preserveServerAccess: true, clearDesktopProfileFallback: true });
  const profileId = getChatRuntime().profileId;
  if (profileId) await clearProfileSession(profileId).catch(() => undefined);
}

export async function mirrorLastUser(user: unknown): Promise<void> {
  const profileId = getChatRuntime().profileId;
  const last = lastUserOf(user);
  if (profileId && last) await updateProfileLastUser(profileId, last).catch(() => undefined);
}

/** Adopts the answer's tokens into the runtime and the profile's saved session; false when it carried none. */
export async function storeSessionFromAnswer(answer: unknown, user?: unknown, replace = false): Promise<boolean> {
  const credentials = extractAuthCredentials(answer);
  if (!credentials.sessionToken && !credentials.authorizationToken) {
    if (replace) await clearSignedInSession();
    return false;
  }
  const runtime = getChatRuntime();
  if (runtime.profileId) {
    await setProfileSession(runtime.profileId, credentials, lastUserOf(user ?? answerUserOf(answer)), {
      replaceCredentials: replace,
    }).catch(() => undefined);
  }
  if (
    replace &&
    ((runtime.authorizationToken && !credentials.authorizationToken) ||
      (runtime.sessionToken && !credentials.sessionToken))
  ) {
    clearStaleSessionCarriers({ preserveServerAccess: true });
  }
  if (credentials.authorizationToken) adoptSessionToken(credentials.authorizationToken);
  if (credentials.sessionToken) adoptSessionToken(credentials.sessionToken);
  return true;
}

export async function checkCurrentUser(signal?: AbortSignal): Promise<CurrentUserOutcome> {
  const { url, request } = accountRequest('/api/User/me');
  const response = await fetch(url, { headers: request.headers, credentials: request.credentials, signal });
  const body = await response.text();
  let parsed: unknown = null;
  let parseFailed = false;
  if (body) {
    try {
      parsed = JSON.parse(body);
    } catch {
      parseFailed = true;
    }
  }
  const raw = parseFailed ? body : parsed;
  if (response.status === 401 || response.status === 403) {
    await clearSignedInSession();
    return { registered: false, user: null, raw };
  }
  if (parseFailed) throw new Error(SHELL_TEXTS.badMeJson + body.slice(0, 160));
  const answer = isPlainObject(parsed) ? parsed : {};
  if (!response.ok) {
    throw new Error(answerErrorTextOf(answer) ?? `${SHELL_TEXTS.meHttp}${response.status}`);
  }
  if (answer.success === false) {
    const code = String(answerCodeOf(answer) ?? '').toLowerCase();
    if (code.includes('auth') || code.includes('unauthorized') || code.includes('forbidden')) {
      await clearSignedInSession();
      return { registered: false, user: null, raw };
    }
    throw new Error(answerErrorTextOf(answer) ?? SHELL_TEXTS.checkFailed);
  }
  const outcome = userOutcome(answer, raw);
  await storeSessionFromAnswer(parsed, outcome.user, false);
  if (outcome.registered) void mirrorLastUser(outcome.user);
  return outcome;
}

/** `registered` only with a truthy flag and a user, read from the answer or its `data`. */
function userOutcome(answer: AnyRecord, raw: unknown): CurrentUserOutcome {
  const { registered, user } = meAnswerOf(answer);
  return registered && user ? { registered: true, user, raw } : { registered: false, user: null, raw };
}

export async function signOutOfServer(): Promise<void> {
  const { url, request } = accountRequest('/api/User/logout');
  try {
    await fetch(url, { method: 'POST', headers: request.headers, credentials: request.credentials });
  } finally {
    await clearSignedInSession();
  }
}
