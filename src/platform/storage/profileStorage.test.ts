import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  cacheDatabaseName,
  deleteProfileCache,
  idbGet,
  idbKvGet,
  idbKvPut,
  idbPrune,
  idbPut,
  openCacheDatabase,
  SAVED_AT_INDEX,
  SESSIONS_STORE,
} from './cacheDatabase';
import {
  isProfileStorageKey,
  profileStorageKey,
  purgeProfileStorage,
  readProfileStorage,
  writeProfileStorage,
  writeProfileSessionStorage,
} from './profileStorage';

let ns: string | null = null;

/** The namespace the runtime derives for a profile id. */
function selectProfile(profileId: string | null, storageNamespace?: string) {
  ns = storageNamespace ?? (profileId ? `profile.${profileId}` : null);
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  globalThis.indexedDB = new IDBFactory();
  selectProfile(null);
});

afterEach(() => vi.restoreAllMocks());

describe('namespaced keys', () => {
  it('uses the bare key without a namespace and the namespaced one with it', () => {
    writeProfileStorage(ns, 'downloaded-files.v1', 'a');
    expect(localStorage.getItem('downloaded-files.v1')).toBe('a');
    selectProfile('P0001');
    writeProfileStorage(ns, 'downloaded-files.v1', 'b');
    expect(localStorage.getItem('dezavu.profile.profile.P0001.downloaded-files.v1')).toBe('b');
  });

  it('percent-encodes the namespace in key names but not in the database name', () => {
    selectProfile(null, 'team:alpha.beta');
    expect(profileStorageKey(ns, 'k')).toBe('dezavu.profile.team%3Aalpha.beta.k');
    expect(cacheDatabaseName(ns)).toBe('dezavu.cache.team:alpha.beta');
  });

  it.each([
    [true, undefined, 'legacy', 'legacy'],
    [true, false, 'legacy', null],
    [false, undefined, null, null],
  ])('legacy fallback %s, migrate %s', (fallbackLegacy, migrateLegacy, answer, copied) => {
    localStorage.setItem('layout.v1', 'legacy');
    selectProfile('P0001');
    expect(readProfileStorage(ns, 'layout.v1', { fallbackLegacy, migrateLegacy })).toBe(answer);
    expect(localStorage.getItem('dezavu.profile.profile.P0001.layout.v1')).toBe(copied);
    expect(localStorage.getItem('layout.v1')).toBe('legacy');
  });

  it('reads answer null and writes do nothing when storage throws', () => {
    selectProfile('P0001');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('quota');
    });
    expect(readProfileStorage(ns, 'k', { fallbackLegacy: true })).toBeNull();
    expect(() => writeProfileStorage(ns, 'k', 'v')).not.toThrow();
  });

  it('recognises namespaced names of a base key', () => {
    selectProfile('P0001');
    expect(isProfileStorageKey(ns, 'dezavu.profile.profile.P0001.drafts.v1:chat', 'drafts.v1')).toBe(true);
    expect(isProfileStorageKey(ns, 'drafts.v1:chat', 'drafts.v1')).toBe(false);
    expect(isProfileStorageKey(ns, '', 'drafts.v1')).toBe(false);
  });
});

describe('purge', () => {
  it('removes one profile in both areas and leaves a profile whose id starts the same', () => {
    for (const id of ['abcd', 'abcde']) {
      selectProfile(id);
      writeProfileStorage(ns, 'one', '1');
      writeProfileStorage(ns, 'two', '2');
      writeProfileSessionStorage(ns, 's', '3');
    }
    localStorage.setItem('theme', 'dark');
    purgeProfileStorage(' abcd ');
    expect(Object.keys(localStorage).sort()).toEqual([
      'dezavu.profile.profile.abcde.one',
      'dezavu.profile.profile.abcde.two',
      'theme',
    ]);
    expect(Object.keys(sessionStorage)).toEqual(['dezavu.profile.profile.abcde.s']);
  });
});

describe('cache database', () => {
  it('creates version 2 with both stores and the savedAt index', async () => {
    selectProfile('P0001');
    const db = await openCacheDatabase(ns);
    expect(db?.name).toBe('dezavu.cache.profile.P0001');
    expect(db?.version).toBe(2);
    expect([...(db?.objectStoreNames ?? [])].sort()).toEqual(['kv', 'sessions']);
    expect([...(db?.transaction(SESSIONS_STORE).objectStore(SESSIONS_STORE).indexNames ?? [])]).toEqual([
      SAVED_AT_INDEX,
    ]);
  });

  it('puts and gets key-value records and snapshots', async () => {
    selectProfile('P0002');
    expect(await idbKvPut(ns, 'k', { a: 1 })).toBe(true);
    expect(await idbKvGet(ns, 'k')).toEqual({ a: 1 });
    expect(await idbKvGet(ns, 'missing')).toBeNull();
    expect(await idbPut(ns, SESSIONS_STORE, { sessionId: 'SESSION-1', savedAt: 5 })).toBe(true);
    expect(await idbGet(ns, SESSIONS_STORE, 'SESSION-1')).toEqual({ sessionId: 'SESSION-1', savedAt: 5 });
  });

  it('prunes to the maximum by the oldest savedAt', async () => {
    selectProfile('P0003');
    // savedAt is a shuffled permutation of 1000..1102, so insertion order differs from age order
    for (let i = 0; i < 103; i += 1)
      await idbPut(ns, SESSIONS_STORE, { sessionId: `s${i}`, savedAt: 1000 + ((i * 37) % 103) });
    await idbPrune(ns, SESSIONS_STORE, SAVED_AT_INDEX, 100);
    const db = await openCacheDatabase(ns);
    const left = await new Promise<Array<{ savedAt: number }>>((resolve) => {
      const request = db!.transaction(SESSIONS_STORE).objectStore(SESSIONS_STORE).getAll();
      request.onsuccess = () => resolve(request.result);
    });
    expect(left).toHaveLength(100);
    expect(Math.min(...left.map((record) => record.savedAt))).toBe(1003);
  });

  it('answers empty results without IndexedDB', async () => {
    selectProfile('P0004');
    // @ts-expect-error simulate a web view without IndexedDB
    delete globalThis.indexedDB;
    expect(await idbKvGet(ns, 'k')).toBeNull();
    expect(await idbKvPut(ns, 'k', 1)).toBe(false);
    await expect(idbPrune(ns, SESSIONS_STORE, SAVED_AT_INDEX, 1)).resolves.toBeUndefined();
    await expect(deleteProfileCache('P0004')).resolves.toBeUndefined();
  });

  it('deletes one profile database', async () => {
    selectProfile('P0005');
    await idbKvPut(ns, 'k', 1);
    (await openCacheDatabase(ns))?.close();
    await deleteProfileCache('P0005');
    const names = (await indexedDB.databases()).map((info) => info.name);
    expect(names).not.toContain('dezavu.cache.profile.P0005');
  });
});
