// Reading tokens out of backend answers, and the headers of the account check.
import { isPlainObject } from '../../lib/object';
import type { AuthCredentials } from '../bridge/records';
import { cleanHeaderMap } from './runtimeInputs';
import { hasAuthorizationPrefix, normalizeOptionalText } from './tokens';
import type { HeaderMap } from './types';

const BEARER_MODES = new Set(['bearer', 'authorization', 'token']);
const SESSION_MODES = new Set(['session', 'sid']);

export function extractAuthCredentials(response: unknown): AuthCredentials {
  const root = isPlainObject(response) ? response : {};
  const levels = [root, root.data, root.result].map((level) => (isPlainObject(level) ? level : {}));
  const order = [...levels.map((level) => (isPlainObject(level.auth) ? level.auth : {})), ...levels];
  const firstOf = (...keys: string[]): string | null => {
    for (const node of order) {
      for (const key of keys) {
        const value = normalizeOptionalText(node[key]);
        if (value) return value;
      }
    }
    return null;
  };

  const mode = (firstOf('transport') ?? '').toLowerCase();
  const none: AuthCredentials = { authorizationToken: null, sessionToken: null, refreshToken: null };
  if (mode && !BEARER_MODES.has(mode) && !SESSION_MODES.has(mode)) return none;

  const auth = firstOf('authorization_token', 'authorizationToken');
  const session = firstOf('sessid', 'qz_session', 'session', 'session_id');
  const token = firstOf('token');

  let authorization = auth ?? (BEARER_MODES.has(mode) ? token : !mode && hasAuthorizationPrefix(token) ? token : null);
  if (!hasAuthorizationPrefix(authorization)) authorization = null;
  let sessionToken =
    session ?? (SESSION_MODES.has(mode) ? token : !mode && !hasAuthorizationPrefix(token) ? token : null);
  if (!sessionToken || hasAuthorizationPrefix(sessionToken)) sessionToken = null;
  return { authorizationToken: authorization, sessionToken, refreshToken: firstOf('refresh_token', 'refreshToken') };
}

export interface SessionCheckInput {
  sessionToken?: string | null;
  serverAccessHeaders?: HeaderMap;
  authorizationHeaders?: HeaderMap;
}

export interface SessionCheckRequest {
  sessionToken: string | null;
  headers: HeaderMap;
  credentials: RequestCredentials;
}

export function buildSessionCheckRequest(input: SessionCheckInput): SessionCheckRequest {
  const headers: HeaderMap = {
    Accept: 'application/json',
    ...cleanHeaderMap(input.serverAccessHeaders),
    ...cleanHeaderMap(input.authorizationHeaders),
  };
  const hasBearer = Object.entries(headers).some(
    ([name, value]) => name.trim().toLowerCase() === 'authorization' && value.trim() !== '',
  );
  const token = typeof input.sessionToken === 'string' ? input.sessionToken.trim() : '';
  return { sessionToken: hasBearer || !token ? null : token, headers, credentials: 'omit' };
}
