// What the profile screen does: add a server from an address or link, import a file, refresh a profile.
import { CONSOLE, PROFILE_TEXTS } from '../../platform/texts';
import { isLocalHostUrl } from '../../platform/runtime/urls';
import { deleteProfileCache } from '../../platform/storage/cacheDatabase';
import { purgeProfileStorage } from '../../platform/storage/profileStorage';
import {
  createProfileFromConfigContent,
  createProfileFromUrl,
  deleteProfileRecord,
  refreshProfileFromConfigContent,
  setProfileSession,
} from '../../platform/bridge/profiles';
import { discoverServerConfig, normalizeServerInput } from './discovery';
import { parseServerLink } from './links';
import {
  clearPendingPairing,
  forgetConsumedPairCode,
  redeemConfigPairCode,
  redeemPairCode,
  takePendingPairing,
} from './pairing';
import {
  withSavedSession,
  type DesktopBootstrapResult,
  type DiZiritopProfile,
  type ProfileCommandResult,
} from '../../platform/bridge/records';

/** Raised when the user declined to go on over an unencrypted connection; not an error to show. */
export class ActionCancelled extends Error {
  constructor() {
    super('cancelled');
    this.name = 'ActionCancelled';
  }
}

/** Plain http to anything but this machine sends the pairing code and later the sign-in in clear. */
export function isInsecureRemote(address: string): boolean {
  try {
    const url = new URL(address);
    if (url.protocol !== 'http:') return false;
    const host = url.hostname.toLowerCase();
    return !(isLocalHostUrl(url.origin) || /^127\./.test(host));
  } catch {
    return false;
  }
}

export interface AddServerOptions {
  /** Asked before a pairing code is sent over plain http to another machine; false cancels the action. */
  confirmInsecure?: (origin: string) => Promise<boolean>;
}

export async function addServerFromLink(input: string, options: AddServerOptions = {}): Promise<ProfileCommandResult> {
  const link = parseServerLink(input);
  const address = link ? link.origin : normalizeServerInput(input);
  if (link?.code && isInsecureRemote(address) && options.confirmInsecure) {
    if (!(await options.confirmInsecure(new URL(address).origin))) throw new ActionCancelled();
  }
  const discovered = await discoverServerConfig(address);
  let content = discovered?.content ?? null;
  clearPendingPairing();
  if (content && link?.code) content = await redeemPairCode(address, link.code, content);
  const result = await createProfileFromUrl(address, content, discovered?.sourceUrl ?? null);
  const pending = takePendingPairing();
  if (pending && result?.profile?.id) {
    try {
      const saved = await setProfileSession(result.profile.id, pending.credentials, pending.user, {
        replaceCredentials: true,
      });
      // The answer was built before the session existed; the application must open signed in.
      return withSavedSession(result, saved);
    } catch {
      console.warn(CONSOLE.pairSessionNotSaved);
    }
  }
  return result;
}

/** Imports a configuration file; a pairing code in it is redeemed now, not only at the next start. */
export async function importConfigFile(file: File): Promise<ProfileCommandResult> {
  const text = await file.text();
  return redeemConfigPairCode(await createProfileFromConfigContent(file.name, text));
}

export function canRefreshProfile(profile: DiZiritopProfile): boolean {
  return Boolean(profile.source?.url && profile.source.url.trim()) || profile.source?.type === 'url';
}

export async function refreshProfileConfig(profile: DiZiritopProfile): Promise<ProfileCommandResult> {
  const discovered = await discoverServerConfig(profile.source?.url || profile.origin);
  if (!discovered) throw new Error(PROFILE_TEXTS.profileConfigNotFound);
  return refreshProfileFromConfigContent(profile.id, discovered.content, discovered.sourceUrl);
}

export function profileSourceText(profile: DiZiritopProfile): string {
  const source = profile.source;
  if (source?.type === 'file') return source.fileName || PROFILE_TEXTS.sourceFile;
  if (source?.type === 'legacy') return source.fileName || PROFILE_TEXTS.sourceLegacy;
  return source?.url || PROFILE_TEXTS.sourceLink;
}

export function formatProfileTime(value: string | null | undefined): string {
  const text = value ?? '';
  const millis = Number(text);
  if (!Number.isFinite(millis) || millis <= 0) return text;
  try {
    return new Intl.DateTimeFormat('ru-RU', {
      day: '2-digit',
      month: '2-digit',
      year: 'numeric',
      hour: '2-digit',
      minute: '2-digit',
    }).format(new Date(millis));
  } catch {
    return text;
  }
}

/** Deletes the profile, then its page storage; the cache database is removed in the background. */
export async function deleteProfile(profileId: string): Promise<DesktopBootstrapResult> {
  const record = await deleteProfileRecord(profileId);
  purgeProfileStorage(profileId);
  forgetConsumedPairCode(profileId);
  void deleteProfileCache(profileId);
  return record;
}
