// Who is signed in, and the session the page and the shell keep for the active profile.
import { dropStartPaint } from '../../store/startPaintRecord';
import { answerUserOf, lastUserOf, meAnswerOf } from '../../api/decoders/account';
import { answerCodeOf, answerErrorTextOf } from '../../api/decoders/envelope';
import { desktopApiUrl } from '../../api/desktopGuard';
import { failureText, isNetworkFailure } from '../../lib/failure';
import { fetchWithoutRedirect } from '../../lib/noRedirect';
import { isPlainObject } from '../../lib/object';
import { clearProfileSession, setProfileSession, updateProfileLastUser } from '../../platform/bridge/profiles';
import {
  adoptSessionToken,
  clearStaleSessionCarriers,
  getChatRuntime,
  joinApiUrl,
} from '../../platform/runtime/chatRuntime';
import { buildSessionCheckRequest, extractAuthCredentials } from '../../platform/runtime/credentials';
import type { ServerProblemKind } from '../profiles/serverProblem';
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
  dropStartPaint(getChatRuntime().storageNamespace);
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

/** A failed check; `problem` says when the address itself is the likely cause (the message is for the log). */
export class CurrentUserCheckError extends Error {
  constructor(
    message: string,
    readonly problem: ServerProblemKind | null = null,
  ) {
    super(message);
    this.name = 'CurrentUserCheckError';
  }
}

/**
 * Whether anything answers at the address's origin. A site that is not our API refuses the page's own request
 * (no CORS answer for us), which the page sees as a failed request just like a closed port; a request that asks
 * for no readable answer succeeds whenever some server answered.
 */
async function answersAtAll(url: string, signal: AbortSignal | null | undefined): Promise<boolean> {
  try {
    await fetch(`${new URL(url).origin}/`, { mode: 'no-cors', credentials: 'omit', cache: 'no-store', signal });
    return true;
  } catch {
    return false;
  }
}

async function readMe(url: string, init: RequestInit): Promise<{ response: Response; body: string }> {
  try {
    const response = await fetchWithoutRedirect(url, init);
    return { response, body: await response.text() };
  } catch (error) {
    if (init.signal?.aborted || !isNetworkFailure(error)) throw error;
    const answered = await answersAtAll(url, init.signal);
    if (init.signal?.aborted) throw error;
    const text = failureText(error);
    throw new CurrentUserCheckError(text, answered ? 'notServer' : 'unreachable');
  }
}

export async function checkCurrentUser(signal?: AbortSignal): Promise<CurrentUserOutcome> {
  const { url, request } = accountRequest('/api/User/me');
  const { response, body } = await readMe(url, { headers: request.headers, credentials: request.credentials, signal });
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
  // A page instead of the API: a gateway's error page while the backend is down, or an ordinary web site.
  if (parseFailed) {
    throw new CurrentUserCheckError(
      SHELL_TEXTS.badMeJson + body.slice(0, 160),
      response.status >= 500 ? 'unreachable' : 'notServer',
    );
  }
  const answer = isPlainObject(parsed) ? parsed : {};
  if (!response.ok) {
    const said = answerErrorTextOf(answer);
    const missing = !said && (response.status === 404 || response.status === 405);
    throw new CurrentUserCheckError(said ?? `${SHELL_TEXTS.meHttp}${response.status}`, missing ? 'notServer' : null);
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
    await fetchWithoutRedirect(url, { method: 'POST', headers: request.headers, credentials: request.credentials });
  } finally {
    await clearSignedInSession();
  }
}
