// The list a returning user sees at once: the profile's newest stored list snapshot, read while the page's chunks
// load and shown, marked as being updated, before the sign-in check and the first page answer. Snapshots live under
// the profile's storage namespace; only a profile with a saved session reads one, for the person it last signed in
// as. A profile without a saved session drops its snapshots at start, and the app root drops them when the check
// finds the session invalid, so a signed-out session's list never shows.
import { idbKvDelete, idbKvGet } from '../../../platform/storage/cacheDatabase';
import { dropStartPaint } from '../../../store/startPaintRecord';
import { snapshotKey, usableSnapshot, type ChatRow, type ChatScope, type ListSnapshot } from './listSnapshot';

/** The scopes a list starts in: the staff's dialogs, everyone else's whole list. */
const START_SCOPES: readonly ChatScope[] = ['chats', 'all'];
const ALL_SCOPES: readonly ChatScope[] = ['chats', 'groups', 'all'];
/** The start does not wait longer for the storage than this: without an answer by then, it goes on without rows. */
export const START_SNAPSHOT_WAIT_MS = 500;

let held: { namespace: string; snapshot: ListSnapshot; taken: boolean } | null = null;

/** A snapshot of `scope` saved for this very person; an unknown person gets none. */
export function startSnapshotOf(
  value: unknown,
  scope: ChatScope,
  personId: number | null,
  now: number,
): ListSnapshot | null {
  if (personId === null) return null;
  const snapshot = usableSnapshot(value, personId, now);
  if (!snapshot || snapshot.scope !== scope || Number(snapshot.personId) !== personId) return null;
  return snapshot;
}

async function readNewest(namespace: string, personId: number | null, now: number): Promise<ListSnapshot | null> {
  const found = await Promise.all(
    START_SCOPES.map(async (scope) =>
      startSnapshotOf(await idbKvGet(namespace, snapshotKey(scope)).catch(() => null), scope, personId, now),
    ),
  );
  let newest: ListSnapshot | null = null;
  for (const snapshot of found) if (snapshot && (!newest || snapshot.savedAt > newest.savedAt)) newest = snapshot;
  return newest;
}

/**
 * Reads the profile's start snapshot and holds it for the list; resolves with it, or with null when there is none
 * or the storage did not answer in time. Never rejects.
 */
export async function loadStartSnapshot(
  namespace: string | null,
  personId: number | null,
  now = Date.now(),
): Promise<ListSnapshot | null> {
  held = null;
  if (!namespace) return null;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), START_SNAPSHOT_WAIT_MS);
  });
  const read = readNewest(namespace, personId, now).catch(() => null);
  const snapshot = await Promise.race([read, late]);
  clearTimeout(timer);
  if (snapshot) held = { namespace, snapshot, taken: false };
  return snapshot;
}

/** Whether a start snapshot is held (the app root may show the list before its check answers). */
export function hasStartSnapshot(): boolean {
  return held !== null;
}

/** The scope of the held start snapshot: the list starts in it while the user's role is not known yet. */
export function startSnapshotScope(): ChatScope | null {
  return held?.snapshot.scope ?? null;
}

/** The start snapshot's rows for the page's first list of this scope; later lists get none. */
export function takeStartRows(scope: ChatScope): ChatRow[] | null {
  if (!held || held.taken || held.snapshot.scope !== scope) return null;
  held.taken = true;
  return held.snapshot.items;
}

/** The start is over without the list (the check failed): the snapshot is no longer offered. */
export function forgetStartSnapshot(): void {
  held = null;
}

/** Deletes the profile's list snapshots and its start paint (a signed-out or invalid session), forgets the held one. */
export async function dropListSnapshots(namespace: string | null): Promise<void> {
  held = null;
  if (!namespace) return;
  dropStartPaint(namespace);
  await Promise.all(ALL_SCOPES.map((scope) => idbKvDelete(namespace, snapshotKey(scope)).catch(() => false)));
}
