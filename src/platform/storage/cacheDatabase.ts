// The per-profile IndexedDB cache: a key-value store and the per-chat message snapshots. The caller names the
// namespace (the runtime's `storageNamespace`); without one the page's host names a shared web database.
import type { StorageNamespace } from './profileStorage';

export const KV_STORE = 'kv';
export const SESSIONS_STORE = 'sessions';
export const SAVED_AT_INDEX = 'savedAt';
const DB_VERSION = 2;
const DB_PREFIX = 'dezavu.cache.';

let held: { name: string; promise: Promise<IDBDatabase | null> } | null = null;

function indexedDb(): IDBFactory | null {
  try {
    return typeof indexedDB === 'undefined' ? null : indexedDB;
  } catch {
    return null;
  }
}

export function cacheDatabaseName(namespace: StorageNamespace): string {
  const name = typeof namespace === 'string' ? namespace.trim() : '';
  if (name) return DB_PREFIX + name;
  let host = '';
  try {
    host = window.location.host;
  } catch {
    /* no address */
  }
  return host ? `${DB_PREFIX}web.${host}` : `${DB_PREFIX}web`;
}

export function openCacheDatabase(namespace: StorageNamespace): Promise<IDBDatabase | null> {
  const name = cacheDatabaseName(namespace);
  if (held && held.name === name) return held.promise;
  const promise = new Promise<IDBDatabase | null>((resolve) => {
    const factory = indexedDb();
    if (!factory) {
      resolve(null);
      return;
    }
    let settled = false;
    const finish = (db: IDBDatabase | null) => {
      if (settled) return;
      settled = true;
      resolve(db);
    };
    try {
      const request = factory.open(name, DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(KV_STORE)) db.createObjectStore(KV_STORE, { keyPath: 'key' });
        const sessions = db.objectStoreNames.contains(SESSIONS_STORE)
          ? request.transaction?.objectStore(SESSIONS_STORE)
          : db.createObjectStore(SESSIONS_STORE, { keyPath: 'sessionId' });
        if (sessions && !sessions.indexNames.contains(SAVED_AT_INDEX)) {
          sessions.createIndex(SAVED_AT_INDEX, 'savedAt');
        }
      };
      request.onsuccess = () => {
        const db = request.result;
        db.onversionchange = () => {
          db.close();
          if (held && held.name === name && held.promise === promise) held = null;
        };
        finish(db);
      };
      request.onerror = () => finish(null);
      request.onblocked = () => finish(null);
    } catch {
      finish(null);
    }
  });
  held = { name, promise };
  return promise;
}

export async function idbGet<T = unknown>(
  namespace: StorageNamespace,
  storeName: string,
  key: IDBValidKey,
): Promise<T | null> {
  const db = await openCacheDatabase(namespace);
  if (!db) return null;
  return new Promise<T | null>((resolve) => {
    try {
      const tx = db.transaction(storeName, 'readonly');
      const request = tx.objectStore(storeName).get(key);
      request.onsuccess = () => resolve((request.result as T | undefined) ?? null);
      request.onerror = () => resolve(null);
      tx.onabort = () => resolve(null);
      tx.onerror = () => resolve(null);
    } catch {
      resolve(null);
    }
  });
}

export async function idbPut(namespace: StorageNamespace, storeName: string, record: unknown): Promise<boolean> {
  const db = await openCacheDatabase(namespace);
  if (!db) return false;
  return new Promise<boolean>((resolve) => {
    try {
      const tx = db.transaction(storeName, 'readwrite');
      tx.objectStore(storeName).put(record);
      tx.oncomplete = () => resolve(true);
      tx.onerror = () => resolve(false);
      tx.onabort = () => resolve(false);
    } catch {
      resolve(false);
    }
  });
}

export async function idbKvGet<T = unknown>(namespace: StorageNamespace, key: string): Promise<T | null> {
  const record = await idbGet<{ key: string; value: T }>(namespace, KV_STORE, key);
  return record ? (record.value ?? null) : null;
}

export function idbKvPut(namespace: StorageNamespace, key: string, value: unknown): Promise<boolean> {
  return idbPut(namespace, KV_STORE, { key, value });
}

export function idbKvDelete(namespace: StorageNamespace, key: string): Promise<boolean> {
  return idbDelete(namespace, KV_STORE, key);
}

export async function idbDelete(namespace: StorageNamespace, storeName: string, key: IDBValidKey): Promise<boolean> {
  const db = await openCacheDatabase(namespace);
  if (!db) return false;
  return new Promise<boolean>((resolve) => {
    try {
      const tx = db.transaction(storeName, 'readwrite');
      tx.objectStore(storeName).delete(key);
      tx.oncomplete = () => resolve(true);
      tx.onerror = () => resolve(false);
      tx.onabort = () => resolve(false);
    } catch {
      resolve(false);
    }
  });
}

/** Keeps at most `max` records, deleting the oldest by the index first. */
export async function idbPrune(
  namespace: StorageNamespace,
  storeName: string,
  indexName: string,
  max: number,
): Promise<void> {
  const db = await openCacheDatabase(namespace);
  if (!db) return;
  await new Promise<void>((resolve) => {
    try {
      const tx = db.transaction(storeName, 'readwrite');
      tx.oncomplete = () => resolve();
      tx.onerror = () => resolve();
      tx.onabort = () => resolve();
      const store = tx.objectStore(storeName);
      const countRequest = store.count();
      countRequest.onsuccess = () => {
        let excess = countRequest.result - max;
        if (excess <= 0) return;
        const cursorRequest = store.index(indexName).openCursor(null, 'next');
        cursorRequest.onsuccess = () => {
          const cursor = cursorRequest.result;
          if (!cursor || excess <= 0) return;
          cursor.delete();
          excess -= 1;
          if (excess > 0) cursor.continue();
        };
      };
    } catch {
      resolve();
    }
  });
}

export function deleteProfileCache(profileId: string): Promise<void> {
  const id = String(profileId ?? '').trim();
  if (!id) return Promise.resolve();
  const factory = indexedDb();
  if (!factory) return Promise.resolve();
  return new Promise<void>((resolve) => {
    try {
      const request = factory.deleteDatabase(`${DB_PREFIX}profile.${id}`);
      request.onsuccess = () => resolve();
      request.onerror = () => resolve();
      request.onblocked = () => resolve();
    } catch {
      resolve();
    }
  });
}
