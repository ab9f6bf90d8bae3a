// Pairing codes: exchanged with the backend for sign-in credentials (and, for locked servers, an access key).
import { isPlainObject } from '../../lib/object';
import { localStore } from '../../lib/storage';
import { failureText } from '../../lib/failure';
import { fetchWithoutRedirect } from '../../lib/noRedirect';
import { extractAuthCredentials } from '../../platform/runtime/credentials';
import { trimTrailingSlashes } from '../../platform/runtime/urls';
import { CONSOLE, STORAGE_KEYS } from '../../platform/texts';
import { getProfileSession, setProfileSession } from '../../platform/bridge/profiles';
import {
  activeProfileOf,
  withSavedSession,
  type AuthCredentials,
  type ProfileRecord,
  type ProfileUser,
} from '../../platform/bridge/records';

/** What the configuration pairing reads: the bootstrap record or a profile command's answer. */
export type PairingRecord = Pick<
  ProfileRecord,
  'activeProfile' | 'profiles' | 'activeProfileId' | 'activeRuntime' | 'activeConfig'
>;

export const PAIR_REDEEM_PATH = '/api/Chat/appPairRedeem';
export const DEFAULT_ACCESS_HEADER = 'X-QZ-Server-Key';

export interface PendingPairing {
  credentials: AuthCredentials;
  user: ProfileUser | null;
}

let pendingPairing: PendingPairing | null = null;

export function clearPendingPairing(): void {
  pendingPairing = null;
}

/** Answers the pending credentials once and forgets them. */
export function takePendingPairing(): PendingPairing | null {
  const taken = pendingPairing;
  pendingPairing = null;
  return taken;
}

function pairingUser(auth: unknown): ProfileUser | null {
  const user = isPlainObject(auth) && isPlainObject(auth.user) ? auth.user : null;
  if (!user) return null;
  const name = typeof user.name === 'string' ? user.name : '';
  const avatar = typeof user.avatar === 'string' ? user.avatar : '';
  if (!name.trim() && !avatar.trim()) return null;
  return { name, avatar, role: null };
}

async function postRedeem(origin: string, code: string): Promise<{ status: number; body: Record<string, unknown> }> {
  const response = await fetchWithoutRedirect(trimTrailingSlashes(origin) + PAIR_REDEEM_PATH, {
    method: 'POST',
    credentials: 'omit',
    headers: { 'Content-Type': 'application/json', Accept: 'application/json' },
    body: JSON.stringify({ code }),
  });
  const parsed: unknown = await response.json();
  return { status: response.status, body: isPlainObject(parsed) ? parsed : {} };
}

function hasToken(credentials: AuthCredentials): boolean {
  return Boolean(credentials.sessionToken || credentials.authorizationToken);
}

/**
 * Redeems a code while a server is added. Always answers a configuration text: the given one, or the
 * same JSON configuration locked with the server's access key.
 */
export async function redeemPairCode(origin: string, code: string, configText: string): Promise<string> {
  try {
    const { status, body } = await postRedeem(origin, code);
    if (!body.success) {
      console.warn(CONSOLE.pairCodeRejected, typeof body.err === 'string' && body.err ? body.err : status);
      return configText;
    }
    const data = isPlainObject(body.data) ? body.data : {};
    const credentials = extractAuthCredentials(data.auth);
    if (hasToken(credentials)) pendingPairing = { credentials, user: pairingUser(data.auth) };
    const access = isPlainObject(data.access) ? data.access : {};
    const key = typeof access.key === 'string' ? access.key : '';
    const header = typeof access.header === 'string' && access.header.trim() ? access.header : DEFAULT_ACCESS_HEADER;
    if (!key) return configText;
    const config: unknown = JSON.parse(configText);
    if (!isPlainObject(config)) throw new Error('configuration is not a JSON object');
    const former = isPlainObject(config.access) ? config.access : {};
    config.access = { ...former, mode: 'locked', header, key };
    const ws = isPlainObject(config.ws) ? config.ws : {};
    ws.headers = { ...(isPlainObject(ws.headers) ? ws.headers : {}), [header]: key };
    config.ws = ws;
    return JSON.stringify(config);
  } catch (error) {
    console.warn(CONSOLE.pairCodeFailed, failureText(error));
    return configText;
  }
}

/** A marker of the code (not the code itself) so a redeemed code is recognised at later boots. */
function codeMarker(profileId: string, code: string): string {
  let hash = 0x811c9dc5;
  for (const char of `${profileId}\n${code}`) {
    hash ^= char.codePointAt(0) ?? 0;
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, '0');
}

function wasConsumed(profileId: string, code: string): boolean {
  return localStore.get(STORAGE_KEYS.redeemedPairCodePrefix + profileId) === codeMarker(profileId, code);
}

/** Without storage the saved-session check still guards the common case. */
function markConsumed(profileId: string, code: string): void {
  localStore.set(STORAGE_KEYS.redeemedPairCodePrefix + profileId, codeMarker(profileId, code));
}

/** Forgets the marker of a deleted profile, so a profile made again later may redeem its code. */
export function forgetConsumedPairCode(profileId: string): void {
  localStore.remove(STORAGE_KEYS.redeemedPairCodePrefix + profileId);
}

/**
 * Redeems the pairing code of the active profile's configuration and answers the record, its runtime carrying
 * the credentials when a session was saved (so the application opens signed in, not only after a restart).
 * A code is used at most once per profile: once a session exists or the server has answered, the code is
 * marked consumed, so that signing out does not sign the user straight back in at the next start. Never fails.
 */
export async function redeemConfigPairCode<T extends PairingRecord>(record: T): Promise<T> {
  try {
    const profile = activeProfileOf(record);
    if (!profile?.id || !profile.origin) return record;
    const raw = record.activeConfig?.raw;
    const profileSection = isPlainObject(raw) && isPlainObject(raw.profile) ? raw.profile : null;
    const code = profileSection && typeof profileSection.pair_code === 'string' ? profileSection.pair_code.trim() : '';
    if (!code || wasConsumed(profile.id, code)) return record;
    try {
      const session = await getProfileSession(profile.id);
      if (session && (session.sessionToken || session.authorizationToken)) {
        markConsumed(profile.id, code);
        return record;
      }
    } catch {
      /* go on with the redemption */
    }
    const { body } = await postRedeem(profile.origin, code);
    markConsumed(profile.id, code);
    const data = isPlainObject(body.data) ? body.data : {};
    const credentials = extractAuthCredentials(data.auth);
    if (!body.success || !hasToken(credentials)) return record;
    const saved = await setProfileSession(profile.id, credentials, pairingUser(data.auth), {
      replaceCredentials: true,
    });
    return withSavedSession(record, saved);
  } catch (error) {
    console.warn(CONSOLE.configPairCodeFailed, failureText(error));
    return record;
  }
}
