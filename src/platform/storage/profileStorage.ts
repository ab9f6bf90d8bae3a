// Per-profile browser storage: every key of a profile lives under its namespace so profiles never mix.
// The caller names the namespace (the runtime's `storageNamespace`); without one the bare key is used.
import { localStore, sessionStore, type SafeStorage } from '../../lib/storage';

const KEY_PREFIX = 'dezavu.profile.';

export type StorageNamespace = string | null | undefined;

export function encodeNamespace(namespace: string): string {
  try {
    return encodeURIComponent(namespace);
  } catch {
    return namespace.replace(/[^A-Za-z0-9_.:-]+/g, '_');
  }
}

export function profileStorageKey(namespace: StorageNamespace, key: string): string {
  const base = key.trim();
  const name = typeof namespace === 'string' ? namespace.trim() : '';
  if (!name || !base) return base;
  return `${KEY_PREFIX}${encodeNamespace(name)}.${base}`;
}

export interface ReadProfileStorageOptions {
  fallbackLegacy?: boolean;
  migrateLegacy?: boolean;
}

export function readProfileStorage(
  namespace: StorageNamespace,
  key: string,
  options: ReadProfileStorageOptions = {},
): string | null {
  const name = profileStorageKey(namespace, key);
  const value = localStore.get(name);
  if (value !== null || !options.fallbackLegacy || name === key) return value;
  const legacy = localStore.get(key);
  // The copy is an optimisation: a failed write still answers the legacy value.
  if (legacy !== null && options.migrateLegacy !== false) localStore.set(name, legacy);
  return legacy;
}

export function writeProfileStorage(namespace: StorageNamespace, key: string, value: string): void {
  localStore.set(profileStorageKey(namespace, key), value);
}

export function removeProfileStorage(namespace: StorageNamespace, key: string): void {
  localStore.remove(profileStorageKey(namespace, key));
}

export function readProfileSessionStorage(namespace: StorageNamespace, key: string): string | null {
  return sessionStore.get(profileStorageKey(namespace, key));
}

export function writeProfileSessionStorage(namespace: StorageNamespace, key: string, value: string): void {
  sessionStore.set(profileStorageKey(namespace, key), value);
}

export function isProfileStorageKey(namespace: StorageNamespace, name: string, baseKey: string): boolean {
  if (!name || !baseKey) return false;
  const base = profileStorageKey(namespace, baseKey);
  return Boolean(base) && name.startsWith(base);
}

function purgeArea(storage: SafeStorage, prefix: string): void {
  for (const name of storage.keys()) {
    if (name.startsWith(prefix)) storage.remove(name);
  }
}

/** Removes every local and session storage key of one profile (the prefix ends with a dot). */
export function purgeProfileStorage(profileId: string): void {
  const id = String(profileId ?? '').trim();
  if (!id) return;
  const prefix = `${KEY_PREFIX}${encodeNamespace(`profile.${id}`)}.`;
  purgeArea(localStore, prefix);
  purgeArea(sessionStore, prefix);
}
