// Per-profile browser storage: every key of a profile lives under its namespace so profiles never mix.
import { getChatRuntime } from '../runtime/chatRuntime';

const KEY_PREFIX = 'dezavu.profile.';

export function profileStorageNamespace(): string | null {
  try {
    const runtime = getChatRuntime();
    const namespace = typeof runtime.storageNamespace === 'string' ? runtime.storageNamespace.trim() : '';
    if (namespace) return namespace;
    return runtime.profileId ? `profile.${runtime.profileId}` : null;
  } catch {
    return null;
  }
}

export function encodeNamespace(namespace: string): string {
  try {
    return encodeURIComponent(namespace);
  } catch {
    return namespace.replace(/[^A-Za-z0-9_.:-]+/g, '_');
  }
}

export function namespacedKey(key: string, namespace: string | null): string {
  const base = key.trim();
  if (!namespace || !base) return base;
  return `${KEY_PREFIX}${encodeNamespace(namespace)}.${base}`;
}

export function profileStorageKey(key: string): string {
  return namespacedKey(key, profileStorageNamespace());
}

function local(): Storage | null {
  try {
    return window.localStorage ?? null;
  } catch {
    return null;
  }
}

function session(): Storage | null {
  try {
    return window.sessionStorage ?? null;
  } catch {
    return null;
  }
}

export interface ReadProfileStorageOptions {
  fallbackLegacy?: boolean;
  migrateLegacy?: boolean;
}

export function readProfileStorage(key: string, options: ReadProfileStorageOptions = {}): string | null {
  const storage = local();
  if (!storage) return null;
  try {
    const name = profileStorageKey(key);
    const value = storage.getItem(name);
    if (value !== null) return value;
    if (options.fallbackLegacy && name !== key) {
      const legacy = storage.getItem(key);
      if (legacy !== null) {
        if (options.migrateLegacy !== false) {
          try {
            storage.setItem(name, legacy);
          } catch {
            /* the copy is an optimisation */
          }
        }
        return legacy;
      }
    }
    return null;
  } catch {
    return null;
  }
}

export function writeProfileStorage(key: string, value: string): void {
  try {
    local()?.setItem(profileStorageKey(key), value);
  } catch {
    /* quota or privacy mode */
  }
}

export function removeProfileStorage(key: string): void {
  try {
    local()?.removeItem(profileStorageKey(key));
  } catch {
    /* storage unavailable */
  }
}

export function readProfileSessionStorage(key: string): string | null {
  try {
    return session()?.getItem(profileStorageKey(key)) ?? null;
  } catch {
    return null;
  }
}

export function writeProfileSessionStorage(key: string, value: string): void {
  try {
    session()?.setItem(profileStorageKey(key), value);
  } catch {
    /* storage unavailable */
  }
}

export function isProfileStorageKey(name: string, baseKey: string): boolean {
  if (!name || !baseKey) return false;
  const base = profileStorageKey(baseKey);
  return Boolean(base) && name.startsWith(base);
}

function purgeArea(storage: Storage | null, prefix: string): void {
  if (!storage) return;
  try {
    const doomed: string[] = [];
    for (let index = 0; index < storage.length; index += 1) {
      const name = storage.key(index);
      if (name !== null && name.startsWith(prefix)) doomed.push(name);
    }
    for (const name of doomed) {
      try {
        storage.removeItem(name);
      } catch {
        /* skip this one */
      }
    }
  } catch {
    /* this area is unavailable */
  }
}

/** Removes every local and session storage key of one profile (the prefix ends with a dot). */
export function purgeProfileStorage(profileId: string): void {
  const id = String(profileId ?? '').trim();
  if (!id) return;
  const prefix = `${KEY_PREFIX}${encodeNamespace(`profile.${id}`)}.`;
  purgeArea(local(), prefix);
  purgeArea(session(), prefix);
}
