// Web storage that never throws. A web view may deny storage (privacy settings, quota, a sandboxed frame);
// every caller treats that as "nothing stored", so the failure is swallowed here, once.

export interface SafeStorage {
  /** The stored text, or null when there is none or the storage cannot be read. */
  get(key: string): string | null;
  /** Whether the value was stored. */
  set(key: string, value: string): boolean;
  remove(key: string): void;
  /** Every key present, or none when the storage cannot be listed. */
  keys(): string[];
}

function safeStorage(open: () => Storage): SafeStorage {
  const attempt = <T>(fallback: T, action: (storage: Storage) => T): T => {
    try {
      return action(open());
    } catch {
      return fallback;
    }
  };
  return {
    get: (key) => attempt(null, (storage) => storage.getItem(key)),
    set: (key, value) =>
      attempt(false, (storage) => {
        storage.setItem(key, value);
        return true;
      }),
    remove: (key) => attempt(undefined, (storage) => storage.removeItem(key)),
    keys: () =>
      attempt([], (storage) => {
        const names: string[] = [];
        for (let index = 0; index < storage.length; index += 1) {
          const name = storage.key(index);
          if (name !== null) names.push(name);
        }
        return names;
      }),
  };
}

export const localStore: SafeStorage = safeStorage(() => window.localStorage);
export const sessionStore: SafeStorage = safeStorage(() => window.sessionStorage);
