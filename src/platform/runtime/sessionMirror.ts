// The profile's session as the page last adopted it, mirrored into the shell's session file.
import { invokeNative } from '../bridge/native';
import { hasAuthorizationPrefix } from './tokens';

/** Profile id -> last token adopted for it. Kept in memory only: the shell's session file is the durable copy. */
const profileSessionMirror = new Map<string, string>();
/** Native mirror calls run one after another so that an older token can never be saved after a newer one. */
let mirrorQueue: Promise<void> = Promise.resolve();

export function mirroredSession(profileId: string): string | undefined {
  return profileSessionMirror.get(profileId);
}

export function hasMirroredSession(profileId: string): boolean {
  return profileSessionMirror.has(profileId);
}

/** Forgets the page's copy only; the shell's session file is left alone. */
export function forgetMirroredSession(profileId: string): void {
  profileSessionMirror.delete(profileId);
}

function mirrorNativeSession(profileId: string, token: string | null): void {
  const call = !token
    ? () => invokeNative('qz_profile_clear_session', { profileId })
    : hasAuthorizationPrefix(token)
      ? () => invokeNative('qz_profile_set_session', { profileId, authorizationToken: token, user: null })
      : () => invokeNative('qz_profile_set_session', { profileId, sessionToken: token, user: null });
  // Failures are ignored on purpose (and never logged: the arguments hold a token).
  mirrorQueue = mirrorQueue.then(call).then(
    () => undefined,
    () => undefined,
  );
}

/** Settles once every mirror call sent so far has been answered. */
export function whenSessionMirrorSettled(): Promise<void> {
  return mirrorQueue;
}

export function writeProfileSessionMirror(profileId: string | null | undefined, token: string | null): void {
  if (!profileId) return;
  if (token) profileSessionMirror.set(profileId, token);
  else profileSessionMirror.delete(profileId);
  mirrorNativeSession(profileId, token);
}
