// Message snapshots: the last 100 messages of a chat in the profile's cache database, so a chat opens from local
// data and replays only what it missed. A snapshot belongs to the person who saved it; sign-out purges them all.
import { getMyPersonId } from '../api/person';
import { asRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { getChatRuntime } from '../platform/runtime/chatRuntime';
import {
  idbDelete,
  idbGet,
  idbPrune,
  idbPut,
  openCacheDatabase,
  SAVED_AT_INDEX,
  SESSIONS_STORE,
} from '../platform/storage/cacheDatabase';

export const SNAPSHOT_VERSION = 2;
export const SNAPSHOT_MESSAGES = 100;
export const SNAPSHOT_CHATS = 100;
export const SNAPSHOT_MAX_AGE_MS = 336 * 3_600_000;

export interface MessageSnapshot {
  sessionId: string;
  version: number;
  savedAt: number;
  personId: number | null;
  messages: unknown[];
  hasMore: boolean;
  hasMoreNewer: boolean;
  cursorMode: 'legacy' | 'timeline_v1';
  beforeCursor: string | null;
  readState: unknown;
  realtimeCursor: number;
}

export interface SaveSnapshotInput {
  sessionId: unknown;
  messages: unknown[];
  personId?: number | null;
  hasMore?: boolean;
  hasMoreNewer?: boolean;
  cursorMode?: 'legacy' | 'timeline_v1';
  beforeCursor?: string | null;
  readState?: unknown;
  realtimeCursor?: number;
}

function namespace(): string | null {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
}

// A read begun as the chat became active (`prefetchMessageSnapshot`), taken once by the chat's first load. A write
// to the snapshots since it began, another namespace or a read older than EARLY_READ_MS voids it.
const EARLY_READ_MS = 3000;
let early: { key: string; ns: string | null; writes: number; at: number; record: Promise<unknown> } | null = null;
let writes = 0;

function readRecord(key: string): Promise<unknown> {
  const taken = early;
  early = null;
  const ns = namespace();
  if (taken && taken.key === key && taken.ns === ns && taken.writes === writes) {
    if (performance.now() - taken.at <= EARLY_READ_MS) return taken.record;
  }
  return idbGet(ns, SESSIONS_STORE, key);
}

/** Starts reading the chat's snapshot, so the cache database is open and the record on its way when it is asked for. */
export function prefetchMessageSnapshot(sessionId: unknown): void {
  const key = String(sessionId ?? '').trim() ? toSessionKey(sessionId) : '';
  if (!key) return;
  const ns = namespace();
  early = { key, ns, writes, at: performance.now(), record: idbGet(ns, SESSIONS_STORE, key) };
}

async function writing<T>(write: () => Promise<T>): Promise<T> {
  writes += 1;
  try {
    return await write();
  } finally {
    writes += 1;
  }
}

export function saveMessageSnapshot(input: SaveSnapshotInput): Promise<void> {
  return writing(() => saveSnapshot(input));
}

async function saveSnapshot(input: SaveSnapshotInput): Promise<void> {
  const sessionId = String(input?.sessionId ?? '').trim();
  const given = Array.isArray(input?.messages) ? input.messages : [];
  if (!sessionId || !given.length) return;
  const cut = given.length > SNAPSHOT_MESSAGES;
  const cursor = Number(input.realtimeCursor);
  const record: MessageSnapshot = {
    sessionId,
    version: SNAPSHOT_VERSION,
    savedAt: Date.now(),
    personId: input.personId ?? getMyPersonId(),
    messages: given.slice(-SNAPSHOT_MESSAGES),
    hasMore: cut || Boolean(input.hasMore),
    hasMoreNewer: Boolean(input.hasMoreNewer),
    cursorMode: input.cursorMode === 'timeline_v1' ? 'timeline_v1' : 'legacy',
    beforeCursor: cut ? null : (input.beforeCursor ?? null),
    readState: input.readState ?? null,
    realtimeCursor: Number.isFinite(cursor) && cursor > 0 ? cursor : 0,
  };
  const ns = namespace();
  if (await idbPut(ns, SESSIONS_STORE, record)) await idbPrune(ns, SESSIONS_STORE, SAVED_AT_INDEX, SNAPSHOT_CHATS);
}

/** The chat's usable snapshot: version 2, messages, at most 336 hours old, saved by the person signed in now. */
export async function loadMessageSnapshot(sessionId: unknown): Promise<MessageSnapshot | null> {
  const key = String(sessionId ?? '').trim() ? toSessionKey(sessionId) : '';
  if (!key) return null;
  const record = asRecord(await readRecord(key)) as MessageSnapshot | null;
  if (!record || record.version !== SNAPSHOT_VERSION) return null;
  if (!Array.isArray(record.messages) || !record.messages.length) return null;
  const age = Date.now() - Number(record.savedAt);
  if (!(age >= 0 && age <= SNAPSHOT_MAX_AGE_MS)) return null;
  // Several people may sign in with one profile: a snapshot is only ever shown to the person who saved it.
  const me = getMyPersonId();
  if (me === null || record.personId === null || record.personId === undefined || Number(record.personId) !== me) {
    return null;
  }
  return record;
}

/** Deletes the chat's snapshot (its history was cleared: the chat must not open from the old messages). */
export function dropMessageSnapshot(sessionId: unknown): Promise<void> {
  return writing(async () => {
    const given = String(sessionId ?? '').trim();
    if (!given) return;
    // Saved under the id as given, read under the chat's key: both go.
    for (const key of new Set([given, toSessionKey(sessionId)]))
      if (key) await idbDelete(namespace(), SESSIONS_STORE, key);
  });
}

/** Deletes every snapshot of the active profile (sign-out). */
export function purgeMessageSnapshots(): Promise<void> {
  return writing(purgeSnapshots);
}

async function purgeSnapshots(): Promise<void> {
  const db = await openCacheDatabase(namespace());
  if (!db) return;
  await new Promise<void>((resolve) => {
    try {
      const tx = db.transaction(SESSIONS_STORE, 'readwrite');
      tx.objectStore(SESSIONS_STORE).clear();
      tx.oncomplete = () => resolve();
      tx.onerror = () => resolve();
      tx.onabort = () => resolve();
    } catch {
      resolve();
    }
  });
}
