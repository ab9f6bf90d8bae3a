// The list's stored snapshot: its record, its storage key and the checks before it is shown. Kept apart from the
// rows' logic (chatRows.ts), so that the page's start can read a snapshot without loading that.
import type { ChatRecord } from '../../../api/chatRecord';
import { asRecord } from '../../../lib/object';
import { isPresent } from '../../../lib/values';

export type ChatScope = 'chats' | 'groups' | 'all';
export type ChatRow = ChatRecord;

export const SNAPSHOT_MAX_AGE_MS = 1_209_600_000;
export const SNAPSHOT_MAX_ITEMS = 200;

export interface ListSnapshot {
  version: 1;
  savedAt: number;
  personId: number | null;
  scope: ChatScope;
  items: ChatRow[];
}

export function snapshotKey(scope: ChatScope): string {
  return `chatList.${scope}`;
}

export function usableSnapshot(value: unknown, personId: number | null, now: number): ListSnapshot | null {
  const snapshot = asRecord(value);
  if (!snapshot || snapshot.version !== 1) return null;
  if (!Array.isArray(snapshot.items) || snapshot.items.length === 0) return null;
  const savedAt = Number(snapshot.savedAt);
  if (!Number.isFinite(savedAt) || savedAt > now || now - savedAt >= SNAPSHOT_MAX_AGE_MS) return null;
  const owner = snapshot.personId;
  if (isPresent(owner) && personId !== null && Number(owner) !== personId) return null;
  return snapshot as unknown as ListSnapshot;
}
