// The stored start paint of a profile and who may see it. It lives in the profile's page storage (synchronous, so
// the first-paint script reads it before the page's script runs), capped in size, and carries the profile, the
// namespace and the person it was drawn for: it is shown only to a start of that profile with a saved session of
// that same person, and dropped with the list's snapshots when a session turns out invalid or is signed out.
import { PERSON_ID_KEY } from '../api/person';
import { localStore } from '../lib/storage';
import { profileStorageKey, removeProfileStorage, writeProfileStorage } from '../platform/storage/profileStorage';

/** The stored rendition: `[tag, attributes, children]` elements and texts as strings. */
export type PaintNode = string | [string, Record<string, string>, PaintNode[]];

export const START_PAINT_KEY = 'chatList.startPaint';
/** The stored record's size cap, in characters of its JSON text. */
export const START_PAINT_MAX_CHARS = 96_000;
/** As old as a list snapshot may be. */
export const START_PAINT_MAX_AGE_MS = 1_209_600_000;

export interface StartPaintRecord {
  version: 1;
  savedAt: number;
  namespace: string;
  profileId: string;
  personId: number;
  tree: PaintNode;
}

interface TextStore {
  get(key: string): string | null;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

function objectOf(value: unknown): Record<string, unknown> | null {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

/** The runtime's namespace as the page resolves it: the named one, else the profile's own. */
export function namespaceOf(runtime: Record<string, unknown>): string {
  const named = text(runtime.storageNamespace);
  const profileId = text(runtime.profileId);
  return named || (profileId ? `profile.${profileId}` : '');
}

function storedPersonId(store: TextStore, namespace: string): number | null {
  const stored = text(store.get(profileStorageKey(namespace, PERSON_ID_KEY)));
  const id = stored ? Number(stored) : NaN;
  return Number.isFinite(id) ? id : null;
}

/**
 * The tree to paint at this start, or null: only for the shell's record of a profile with a saved session, whose
 * stored paint was drawn for that profile, namespace and the person it last signed in as, and is well formed.
 */
export function startPaintFor(bootstrap: unknown, store: TextStore = localStore, now = Date.now()): PaintNode | null {
  const record = objectOf(bootstrap);
  const runtime = objectOf(record?.activeRuntime);
  if (!record || !runtime || record.needsProfile === true) return null;
  if (!text(runtime.sessionToken) && !text(runtime.authorizationToken)) return null;
  const namespace = namespaceOf(runtime);
  const profileId = text(runtime.profileId);
  if (!namespace || !profileId || text(record.activeProfileId) !== profileId) return null;
  const stored = store.get(profileStorageKey(namespace, START_PAINT_KEY));
  if (!stored || stored.length > START_PAINT_MAX_CHARS) return null;
  let paint: Record<string, unknown> | null;
  try {
    paint = objectOf(JSON.parse(stored));
  } catch {
    return null;
  }
  if (!paint || paint.version !== 1 || paint.namespace !== namespace || paint.profileId !== profileId) return null;
  const personId = storedPersonId(store, namespace);
  if (personId === null || paint.personId !== personId) return null;
  const savedAt = paint.savedAt;
  if (typeof savedAt !== 'number' || savedAt > now || now - savedAt >= START_PAINT_MAX_AGE_MS) return null;
  return Array.isArray(paint.tree) ? (paint.tree as PaintNode) : null;
}

/** Stores the paint; one over the cap is not stored (and an older one is dropped). */
export function writeStartPaint(record: StartPaintRecord): boolean {
  const json = JSON.stringify(record);
  if (json.length > START_PAINT_MAX_CHARS) {
    removeProfileStorage(record.namespace, START_PAINT_KEY);
    return false;
  }
  writeProfileStorage(record.namespace, START_PAINT_KEY, json);
  return true;
}

export function dropStartPaint(namespace: string | null | undefined): void {
  if (namespace) removeProfileStorage(namespace, START_PAINT_KEY);
}
