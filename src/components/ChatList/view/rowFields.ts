// The fields a row reads from its record, in one place (the formatting of what they give lives in rowFormat.ts).
import { isSelfChat } from '../../../api/chatRecord';
import { asRecord, type AnyRecord } from '../../../api/records';
import type { TypingEntry } from '../state/typing';
import { listRowKey, rowIds, typingSuppressed } from './rowFormat';
import { LIST_VIEW_TEXTS as T } from './texts';

export function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';
}

export function isPinnedRow(row: AnyRecord): boolean {
  return (asRecord(row.list_prefs) ?? {}).is_pinned === true;
}

export function colorTokenOf(row: AnyRecord): unknown {
  return (asRecord(row.list_prefs) ?? {}).color_token;
}

export function lastMessageOf(row: AnyRecord): AnyRecord {
  return asRecord(row.lastMessage) ?? {};
}

export function searchHitOf(row: AnyRecord): AnyRecord | null {
  return asRecord(row.search_hit) ?? asRecord(row.searchHit);
}

export function providerTitleOf(row: AnyRecord): string {
  return text(row.providerTitle) || T.externalChannel;
}

/** The row's tags that the applied tag filter names. */
export function filteredTagsOf(row: AnyRecord, tagFilter: readonly number[]): AnyRecord[] {
  return (Array.isArray(row.tags) ? (row.tags as unknown[]) : [])
    .map((tag) => asRecord(tag) ?? {})
    .filter((tag) => tagFilter.includes(Number(tag.id)));
}

export function tagTitleOf(tag: AnyRecord): string {
  return text(tag.description) || text(tag.name);
}

/** The message a "mark read" reaches: the unread summary's last one, else the last message. */
export function readUpToOf(row: AnyRecord): number | undefined {
  const unread = asRecord(row.unread) ?? {};
  const last = asRecord(row.lastMessage) ?? {};
  return Number(unread.last_chat_message_id) || Number(last.chat_message_id) || undefined;
}

/** The keys of the pinned rows in list order, the self chat left out. */
export function pinnedKeysOf(rows: readonly AnyRecord[]): string[] {
  return rows.filter((row) => (asRecord(row.list_prefs) ?? {}).is_pinned === true && !isSelfChat(row)).map(listRowKey);
}

/** The typing text a row shows: the first of its ids someone types in, unless its last message hides typing. */
export function typingTextOf(row: AnyRecord, typingBySession: Readonly<Record<string, TypingEntry>>): string {
  if (typingSuppressed(asRecord(row.lastMessage))) return '';
  for (const id of rowIds(row, true)) {
    const found = typingBySession[id];
    if (found?.text) return found.text;
  }
  return '';
}
