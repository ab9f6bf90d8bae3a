// Readers of a messages page answer: its paging mode and cursor, and the realtime cursor of its snapshot.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { isPresent, nonBlankText, positiveNumber } from '../../lib/values';

export interface PageInfo {
  mode: 'timeline_v1' | 'legacy';
  hasMore?: boolean;
  nextBeforeCursor: string | null;
}

export function pageInfoOf(answer: unknown): PageInfo {
  const root = objectOrEmpty(answer);
  const page = asRecord(root.page) ?? asRecord(root.pagination) ?? asRecord(objectOrEmpty(root.data).page) ?? {};
  const mode = nonBlankText(page.mode ?? page.cursor_mode ?? page.cursorMode);
  if (mode !== 'timeline_v1') return { mode: 'legacy', nextBeforeCursor: null };
  const flag = page.has_more ?? page.hasMore;
  const info: PageInfo = {
    mode: 'timeline_v1',
    nextBeforeCursor: nonBlankText(page.next_before_cursor ?? page.nextBeforeCursor) ?? null,
  };
  if (flag === true || flag === 1 || flag === '1') info.hasMore = true;
  else if (flag === false || flag === 0 || flag === '0') info.hasMore = false;
  return info;
}

const CURSOR_KEYS = ['realtime_cursor', 'realtimeCursor', 'snapshot_cursor', 'snapshotCursor'];
const KNOWN_KEYS = ['realtime_cursor_known', 'realtimeCursorKnown', 'cursor_known', 'cursorKnown'];

export function realtimeSnapshotCursorOf(answer: unknown): { cursor: number; known: boolean } {
  const root = objectOrEmpty(answer);
  const data = objectOrEmpty(root.data);
  const candidates = [root, data, objectOrEmpty(root.realtime), objectOrEmpty(data.realtime)];
  const firstOf = (keys: string[]) => {
    for (const candidate of candidates) {
      for (const key of keys) if (isPresent(candidate[key])) return candidate[key];
    }
    return undefined;
  };
  const rawCursor = firstOf(CURSOR_KEYS);
  const flag = firstOf(KNOWN_KEYS);
  const cursor = typeof rawCursor === 'boolean' || rawCursor === '' ? NaN : Number(rawCursor);
  if (!isPresent(rawCursor) || !Number.isFinite(cursor) || cursor < 0) return { cursor: 0, known: false };
  const known = flag === true || flag === 1 || flag === '1' || flag === 'true' || cursor > 0;
  return { cursor, known };
}

/** A messages page's read state as given: `read_state`, else `readState`. */
export function readStateOf(answer: AnyRecord): unknown {
  return answer.read_state ?? answer.readState;
}

/** A read-state frame record's read state: the first record of `read_state` and `readState` (see `readStateOf`). */
export function readStateRecordIn(record: AnyRecord): AnyRecord | null {
  // Unlike `readStateOf`, a `read_state` that is not a record falls through to `readState`.
  return asRecord(record.read_state) ?? asRecord(record.readState);
}

/** An around page's window: whether older messages exist as given (`has_older`, else `hasMoreOlder`). */
export function windowOlderOf(window: unknown): unknown {
  const record = asRecord(window) ?? {};
  return record.has_older ?? record.hasMoreOlder;
}

/** An around page's window: whether newer messages exist, as a flag; undefined when neither field is given. */
export function windowNewerOf(window: unknown): boolean | undefined {
  const record = asRecord(window);
  if (!record) return undefined;
  // A null `has_newer` is an answer (false) here, unlike in `windowOlderOf`.
  for (const key of ['has_newer', 'hasMoreNewer']) if (record[key] !== undefined) return Boolean(record[key]);
  return undefined;
}

/**
 * A read state's first unread message and unread count (0 for none), and its last unread message: its own, else
 * the last message of the chat; null for none.
 */
export function unreadMarksOf(state: AnyRecord): { first: number; count: number; last: number | null } {
  return {
    first: positiveNumber(state.first_unread_chat_message_id) ?? 0,
    count: positiveNumber(state.unread_count) ?? 0,
    last: positiveNumber(state.last_unread_chat_message_id) ?? positiveNumber(state.last_chat_message_id) ?? null,
  };
}
