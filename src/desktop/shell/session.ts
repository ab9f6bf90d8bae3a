// Who is signed in, and the session the page and the shell keep for the active profile.
import { desktopApiUrl } from '../../api/desktopGuard';
import { isPlainObject } from '../../lib/object';
import type { ProfileUser } from '../../platform/bridge/records';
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

export interface CurrentUserOutcome {
  registered: boolean;
  user: AnyRecord | null;
  raw: unknown;
}

function text(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const trimmed = value.trim();
  return trimmed || null;
}

/** The last-user record the shell stores beside the profile; nothing when name, role and avatar are all empty. */
export function lastUserOf(user: unknown): ProfileUser | null {
  if (!isPlainObject(user)) return null;
  const name = text(user.first_name) ?? text(user.name) ?? text(user.email) ?? text(user.phone);
  const role = isPlainObject(user.role) ? text(user.role.name) : null;
  let avatar: string | null;
  if (typeof user.image === 'string') avatar = text(user.image) ?? text(user.photo);
  else if (isPlainObject(user.image)) {
    const image = user.image;
    avatar =
      text(image.tiny) ??
      text(image.compact) ??
      text(image.small) ??
      text(image.medium) ??
      text(image.url) ??
      text(user.photo);
  } else avatar = text(user.photo);
  if (!name && !role && !avatar) return null;
  return { name, role, avatar } as ProfileUser;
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

function answerUser(answer: unknown): unknown {
  if (!isPlainObject(answer)) return null;
  if (isPlainObject(answer.user)) return answer.user;
  if (isPlainObject(answer.data) && isPlainObject(answer.data.user)) return answer.data.user;
  if (isPlainObject(answer.result) && isPlainObject(answer.result.user)) return answer.result.user;
  return null;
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
    await setProfileSession(runtime.profileId, credentials, lastUserOf(user ?? answerUser(answer)), {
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

function firstText(record: AnyRecord, keys: string[]): string | null {
  for (const key of keys) {
    const value = text(record[key]);
    if (value) return value;
  }
  return null;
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
    throw new Error(firstText(answer, ['err', 'error', 'message']) ?? `${SHELL_TEXTS.meHttp}${response.status}`);
  }
  if (answer.success === false) {
    const code = String(answer.err_code ?? answer.code ?? '').toLowerCase();
    if (code.includes('auth') || code.includes('unauthorized') || code.includes('forbidden')) {
      await clearSignedInSession();
      return { registered: false, user: null, raw };
    }
    throw new Error(firstText(answer, ['err', 'error', 'message']) ?? SHELL_TEXTS.checkFailed);
  }
  const outcome = userOutcome(answer, raw);
  await storeSessionFromAnswer(parsed, outcome.user, false);
  if (outcome.registered) void mirrorLastUser(outcome.user);
  return outcome;
}

/** `registered` only with a truthy flag and a user, read from the answer or its `data`. */
function userOutcome(answer: AnyRecord, raw: unknown): CurrentUserOutcome {
  const data = isPlainObject(answer.data) ? answer.data : {};
  const registered = Boolean(answer.registered ?? data.registered);
  const user = isPlainObject(answer.user) ? answer.user : isPlainObject(data.user) ? data.user : null;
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
