// A run of realtime frames folded into the chat list at once. The rows change in a working copy indexed by key, so
// a frame costs a lookup instead of a scan, a copy and a sort of the whole list, and the list is sorted once at the
// end. That gives the rows `foldChatListFrame` gives frame by frame: every step that sorts does so by one total
// order (pin, pin order, last message time, key), and the steps that do not sort change nothing that order reads.
import { readStateRecordOf, readStateSessionOf } from '../../../api/decoders/frame';
import { asRecord, type AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';
import { copyDict, emptyDict } from '../../../lib/dict';
import {
  botModeChangeOf,
  hasUnread,
  rowKey,
  rowUpsertOf,
  SCHEDULER_FRAMES,
  sortChatList,
  unreadSummaryOf,
  upsertedRow,
  type ChatRow,
  type ListContext,
} from './chatRows';
import { typingChangeOf, type TypingEntry } from './typing';

/** The rows of the list while frames are folded into them: removed rows leave a hole until the end. */
class RowWork {
  private readonly rows: Array<ChatRow | null>;
  private keys: string[] = [];
  private byKey: Map<string, number[]> | null = null;
  private byId: Map<string, number[]> | null = null;
  /** Some step gave a new list (frame by frame, every step but a no-op does). */
  changed = false;
  /** Some step sorted the list. */
  sorted = false;

  constructor(private readonly source: ChatRow[]) {
    this.rows = source.slice();
  }

  private keyIndex(): Map<string, number[]> {
    if (!this.byKey) {
      this.byKey = new Map();
      this.keys = this.rows.map((row) => (row ? rowKey(row) : ''));
      this.keys.forEach((key, index) => {
        if (this.rows[index]) listAt(this.byKey as Map<string, number[]>, key).push(index);
      });
    }
    return this.byKey;
  }

  private idIndex(): Map<string, number[]> {
    if (!this.byId) {
      this.byId = new Map();
      this.rows.forEach((row, index) => {
        if (row) listAt(this.byId as Map<string, number[]>, String(row.id)).push(index);
      });
    }
    return this.byId;
  }

  /** Positions of the rows under a key, first first. */
  at(key: string): readonly number[] {
    return this.keyIndex().get(key) ?? [];
  }

  row(index: number): ChatRow {
    return this.rows[index] as ChatRow;
  }

  private place(index: number, row: ChatRow): void {
    const byKey = this.keyIndex();
    const key = rowKey(row);
    this.rows[index] = row;
    this.keys[index] = key;
    listAt(byKey, key).push(index);
    if (this.byId) listAt(this.byId, String(row.id)).push(index);
  }

  remove(index: number): void {
    const row = this.rows[index];
    if (!row) return;
    dropFrom(this.keyIndex(), this.keys[index], index);
    if (this.byId) dropFrom(this.byId, String(row.id), index);
    this.rows[index] = null;
  }

  replace(index: number, row: ChatRow): void {
    this.remove(index);
    this.place(index, row);
    // Positions under one key stay in list order.
    this.keyIndex()
      .get(this.keys[index])
      ?.sort((a, b) => a - b);
  }

  add(row: ChatRow): void {
    this.rows.push(null);
    this.keys.push('');
    this.place(this.rows.length - 1, row);
  }

  removeById(id: unknown): void {
    for (const index of [...(this.idIndex().get(String(id ?? '')) ?? [])]) this.remove(index);
  }

  live(): ChatRow[] {
    return this.rows.filter((row): row is ChatRow => row !== null);
  }

  result(): ChatRow[] {
    if (!this.changed) return this.source;
    return this.sorted ? sortChatList(this.live()) : this.live();
  }
}

function listAt(map: Map<string, number[]>, key: string): number[] {
  let list = map.get(key);
  if (!list) map.set(key, (list = []));
  return list;
}

function dropFrom(map: Map<string, number[]>, key: string, index: number): void {
  const list = map.get(key);
  const at = list ? list.indexOf(index) : -1;
  if (list && at >= 0) list.splice(at, 1);
}

function upsert(work: RowWork, rawInput: unknown, context: ListContext): void {
  const record = rowUpsertOf(rawInput, context);
  if (!record) return;
  const index = work.at(record.key)[0] ?? -1;
  if (index < 0 && (context.filtered || !context.queryApplied)) return;
  const { row, kept } = upsertedRow(index >= 0 ? work.row(index) : null, record, context);
  work.changed = true;
  if (!kept) {
    if (index >= 0) work.remove(index);
    return;
  }
  if (index >= 0) work.replace(index, row);
  else work.add(row);
  work.sorted = true;
}

function patchUnread(work: RowWork, session: unknown, unread: unknown, unreadOnly: boolean): void {
  const key = toSessionKey(session);
  if (!key || !asRecord(unread)) return;
  work.changed = true;
  for (const index of [...work.at(key)]) work.replace(index, { ...work.row(index), unread });
  // With unread-only on, every row without unread leaves the list (as the frame-by-frame fold filters them all).
  if (unreadOnly) removeWithoutUnread(work);
}

function removeWithoutUnread(work: RowWork): void {
  for (const row of work.live()) {
    if (hasUnread(row)) continue;
    for (const index of [...work.at(rowKey(row))]) if (work.row(index) === row) work.remove(index);
  }
}

/** Folds one frame's rows part; answers whether it asks for a reload of the first page. */
function foldRows(work: RowWork, frame: AnyRecord, context: ListContext): boolean {
  const message = asRecord(frame.message);
  switch (frame.type) {
    case 'chat_new':
      if (message) upsert(work, message, context);
      return false;
    case 'chat_card_update': {
      const action = message?.action;
      const data = asRecord(message?.data);
      if (!message || !action || !data) return false;
      const up = message.up === true || message.up === 1;
      if (action === 'delete') {
        if (up) {
          work.changed = true;
          work.removeById(data.id);
        } else upsert(work, { ...data, action }, context);
      } else if (action === 'create' || action === 'update') upsert(work, data, context);
      return false;
    }
    case 'chat_bot_mode_event': {
      const change = message ? botModeChangeOf(message) : null;
      if (!change) return false;
      work.changed = true;
      for (const index of [...work.at(change.session)]) work.replace(index, change.apply(work.row(index)));
      return false;
    }
    case 'chat_read_state_update': {
      const payload = readStateRecordOf(frame);
      const session = readStateSessionOf(payload);
      let refresh = unreadSummaryOf(payload) !== null;
      if (asRecord(payload.unread)) {
        const listed = work.at(toSessionKey(session)).length > 0;
        patchUnread(work, session, payload.unread, context.unreadOnly);
        if (context.unreadOnly && !listed && hasUnread({ unread: payload.unread })) refresh = true;
      }
      return refresh;
    }
    case 'chat_unread_summary_update':
      return unreadSummaryOf(readStateRecordOf(frame)) !== null;
    default:
      return false;
  }
}

export interface FoldStart {
  rows: ChatRow[];
  typing: Record<string, TypingEntry>;
  context: ListContext;
  now: number;
}

export interface FoldResult {
  rows: ChatRow[];
  /** The same object when no frame changed who is typing. */
  typing: Record<string, TypingEntry>;
  /** Some frame asks for a reload of the first page. */
  refresh: boolean;
  /** Some frame is one the refresh scheduler hears about. */
  scheduled: boolean;
}

/** Folds frames, in order, into the list's rows and who is typing. */
export function foldFrames(start: FoldStart, frames: readonly AnyRecord[]): FoldResult {
  const work = new RowWork(start.rows);
  let typing = start.typing;
  let ownTyping = false;
  let refresh = false;
  let scheduled = false;
  const isGroup = (session: string) => work.at(session).some((index) => work.row(index).type === 'group');
  for (const frame of frames) {
    const type = frame.type;
    if (type === 'ws_close' || type === 'ws_error') {
      if (Object.keys(typing).length) [typing, ownTyping] = [emptyDict(), true];
    } else if (type === 'chat_typing') {
      const change = typingChangeOf(frame, typing, isGroup, start.now);
      if (!change) continue;
      if (!ownTyping) [typing, ownTyping] = [copyDict(typing), true];
      if (change.entry) typing[change.session] = change.entry;
      else delete typing[change.session];
    } else {
      if (foldRows(work, frame, start.context)) refresh = true;
      if (typeof type === 'string' && SCHEDULER_FRAMES.has(type)) scheduled = true;
    }
  }
  return { rows: work.result(), typing, refresh, scheduled };
}
