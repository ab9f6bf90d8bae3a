// What every part of the timeline does to the state: views and their ordered ids, the entity table, removed ids,
// and the steps every incoming copy of a message goes through.
import { current, isDraft } from '@reduxjs/toolkit';
import { compareTimelineMessages, mergeTimelineMeta, normalizeTimelineMeta } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { messagesAdapter, type ChatMessagesState, type Message, type TimelineView, type ViewQuery } from './model';
import { messageViewKey } from './viewKeys';

const SIGNATURE_FIELDS = [
  'visible_operator_signature',
  'visible_operator_signature_version',
  'visible_operator_signature_person_id',
  'visible_operator_signature_identity_id',
  'visible_operator_signature_name',
  'visible_operator_signature_bot_identity_id',
  'visible_operator_signature_bot_name',
];

export function ensureView(state: ChatMessagesState, chatId: string, query: ViewQuery = {}): TimelineView {
  const viewId = messageViewKey(chatId, query);
  let view = state.views[viewId];
  if (!view) {
    view = {
      viewId,
      chatId,
      query,
      ids: [],
      hasMore: false,
      hasMoreNewer: false,
      status: 'idle',
      updatedAt: Date.now(),
    };
    state.views[viewId] = view;
  } else {
    view.chatId = chatId;
  }
  return view;
}

export function setViewIds(view: TimelineView, ids: number[]): void {
  view.ids = ids;
  view.firstId = ids[0];
  view.lastId = ids[ids.length - 1];
  if (!ids.length) {
    delete view.firstId;
    delete view.lastId;
  }
  view.updatedAt = Date.now();
}

export function messageFor(state: ChatMessagesState, id: number): AnyRecord {
  return state.entities[String(id)] ?? { id, date: '' };
}

export function mergeIds(state: ChatMessagesState, current: number[], incoming: number[]): number[] {
  const seen = new Set<number>();
  const out: number[] = [];
  for (const value of [...current, ...incoming]) {
    const id = Number(value);
    if (!Number.isFinite(id) || seen.has(id)) continue;
    seen.add(id);
    out.push(id);
  }
  return out.sort((a, b) => compareTimelineMessages(messageFor(state, a), messageFor(state, b)));
}

/** The plain array behind a draft: reading a long draft array element by element goes through the proxy. */
function plain<T>(value: T): T {
  return isDraft(value) ? current(value as never) : value;
}

/** A copy with one more id (a plain copy is the fastest way to grow a long id list immutably). */
export function appended(ids: number[], id: number): number[] {
  const next = ids.slice();
  next.push(id);
  return next;
}

/** Adds one id in timeline order; a live message usually lands at the end, so that is tried first. */
export function insertId(state: ChatMessagesState, draftIds: number[], id: number): number[] {
  const ids = plain(draftIds);
  if (ids.includes(id)) return mergeIds(state, ids, []);
  const message = messageFor(state, id);
  const before = (other: number) => compareTimelineMessages(messageFor(state, other), message) <= 0;
  if (!ids.length || before(ids[ids.length - 1])) return appended(ids, id);
  let low = 0;
  let high = ids.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (before(ids[mid])) low = mid + 1;
    else high = mid;
  }
  return [...ids.slice(0, low), id, ...ids.slice(low)];
}

export function overlaps(a: number[], b: number[]): boolean {
  if (!a.length || !b.length) return true;
  const set = new Set(a);
  return b.some((id) => set.has(id));
}

export function isRemoved(state: ChatMessagesState, chatId: string, id: number): boolean {
  return Boolean(state.removedIdsByChatId[chatId]?.[String(id)]);
}

/** Stores a record under its id as given (the adapter's `setOne` would key it by the number). */
export function upsert(state: ChatMessagesState, message: Message): void {
  const key = String(message.id);
  if (!state.entities[key]) state.ids.push(Number(message.id));
  state.entities[key] = message;
}

export function removeEverywhere(state: ChatMessagesState, id: number, chatId?: string): void {
  messagesAdapter.removeOne(state, id);
  for (const view of Object.values(state.views)) {
    if (chatId !== undefined && view.chatId !== chatId) continue;
    if (view.ids.includes(id))
      setViewIds(
        view,
        view.ids.filter((entry) => entry !== id),
      );
  }
}

export function viewsOfChat(state: ChatMessagesState, chatId: string): TimelineView[] {
  return Object.values(state.views).filter((view) => view.chatId === chatId);
}

/** Steps shared by every incoming copy: signature carry and timeline meta merge. */
export function prepareIncoming(state: ChatMessagesState, message: Message): Message {
  const loaded = state.entities[String(message.id)];
  const out: Message = { ...message };
  if (loaded) {
    const loadedMeta = asRecord(loaded.meta) ?? {};
    const meta = asRecord(out.meta) ?? {};
    if (loadedMeta.visible_operator_signature !== undefined && meta.visible_operator_signature === undefined) {
      const carried: AnyRecord = { ...meta };
      for (const field of SIGNATURE_FIELDS) if (field in loadedMeta) carried[field] = loadedMeta[field];
      out.meta = carried;
    }
  }
  // Cached copies may carry the timeline meta as it was sent; merging reads the normalised form.
  const merged = mergeTimelineMeta(normalizeTimelineMeta(loaded?.timeline), normalizeTimelineMeta(out.timeline));
  if (merged) {
    out.timeline = merged;
    if (merged.sent_at) out.date = merged.sent_at;
  }
  return out;
}
