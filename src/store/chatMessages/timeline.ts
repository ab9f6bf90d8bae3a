// What every part of the timeline does to the state: views and their ordered ids, the entity table, removed ids,
// and the steps every incoming copy of a message goes through.
import { createNextState, current, isDraft, type Draft } from '@reduxjs/toolkit';
import { compareTimelineMessages, mergeTimelineMeta, normalizeTimelineMeta } from '../../api/messageAdapter';
import { keepNewerArticle } from '../../api/decoders/article';
import { asRecord, type AnyRecord } from '../../api/records';
import type { ChatMessagesState, Message, MessageTable, TimelineView, ViewQuery } from './model';
import { tableDelete, tableGet, tableHas, tableSet, tableValues } from './table';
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

/** A loaded message by its id (a number, or the id as given). */
export function messageOf(state: { entities: MessageTable }, id: unknown): Message | undefined {
  return tableGet(state.entities, String(id));
}

/** Every loaded message, in no particular order. */
export function loadedMessages(state: { entities: MessageTable }): Message[] {
  return tableValues(state.entities);
}

export function messageFor(state: ChatMessagesState, id: number): AnyRecord {
  return messageOf(state, id) ?? { id, date: '' };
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

/** Where the id goes in ids kept in timeline order (after every id that sorts before it or with it). */
function placeOf(state: ChatMessagesState, ids: number[], id: number): number {
  const message = messageFor(state, id);
  const before = (other: number) => compareTimelineMessages(messageFor(state, other), message) <= 0;
  if (!ids.length || before(ids[ids.length - 1])) return ids.length;
  let low = 0;
  let high = ids.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (before(ids[mid])) low = mid + 1;
    else high = mid;
  }
  return low;
}

/**
 * Puts an id that ids already hold back in timeline order after its record changed: the same list when it still
 * sorts between its neighbours, else the list with the id moved. Ids in order stay in order, as a full sort would
 * leave them, at the cost of one scan instead of a sort of the whole chat.
 */
export function reorderedIds(state: ChatMessagesState, draftIds: number[], id: number): number[] {
  const ids = plain(draftIds);
  const index = ids.indexOf(id);
  if (index < 0) return ids;
  if (ids.indexOf(id, index + 1) >= 0) return mergeIds(state, ids, []);
  const message = messageFor(state, id);
  const fitsAfter = index === 0 || compareTimelineMessages(messageFor(state, ids[index - 1]), message) <= 0;
  const fitsBefore =
    index === ids.length - 1 || compareTimelineMessages(message, messageFor(state, ids[index + 1])) <= 0;
  if (fitsAfter && fitsBefore) return ids;
  const rest = [...ids.slice(0, index), ...ids.slice(index + 1)];
  const place = placeOf(state, rest, id);
  return [...rest.slice(0, place), id, ...rest.slice(place)];
}

/** Adds one id in timeline order; a live message usually lands at the end, so that is tried first. */
export function insertId(state: ChatMessagesState, draftIds: number[], id: number): number[] {
  const ids = plain(draftIds);
  if (ids.includes(id)) return reorderedIds(state, ids, id);
  const place = placeOf(state, ids, id);
  return place === ids.length ? appended(ids, id) : [...ids.slice(0, place), id, ...ids.slice(place)];
}

export function overlaps(a: number[], b: number[]): boolean {
  if (!a.length || !b.length) return true;
  const set = new Set(a);
  return b.some((id) => set.has(id));
}

export function isRemoved(state: ChatMessagesState, chatId: string, id: number): boolean {
  return tableHas(state.removedIdsByChatId[chatId], String(id));
}

/** Marks an id deleted in a chat: no later page or frame brings it back there. */
export function markRemoved(state: ChatMessagesState, chatId: string, id: number): void {
  state.removedIdsByChatId[chatId] = tableSet(state.removedIdsByChatId[chatId], String(id), true as const);
}

/** Stores a record under its id as given ("042" stays "042"). Stored records are never changed in place. */
export function upsert(state: ChatMessagesState, message: Message): void {
  state.entities = tableSet(state.entities, String(message.id), Object.freeze(message));
}

/** Changes a loaded message through a draft of it; nothing when it is not loaded. */
export function updateMessage(state: ChatMessagesState, id: unknown, recipe: (message: Draft<Message>) => void): void {
  const loaded = messageOf(state, id);
  if (!loaded) return;
  const next = createNextState(loaded, recipe);
  if (next !== loaded) state.entities = tableSet(state.entities, String(id), next);
}

/**
 * Removes a message and takes its id out of every view that holds it, so that a view never holds an id whose
 * message is not loaded (the live road relies on that to add ids without searching the list).
 */
export function removeEverywhere(state: ChatMessagesState, id: number): void {
  state.entities = tableDelete(state.entities, String(id));
  for (const view of Object.values(state.views)) {
    const ids = plain(view.ids);
    if (ids.includes(id))
      setViewIds(
        view,
        ids.filter((entry) => entry !== id),
      );
  }
}

export function viewsOfChat(state: ChatMessagesState, chatId: string): TimelineView[] {
  return Object.values(state.views).filter((view) => view.chatId === chatId);
}

/** Steps shared by every incoming copy: signature carry, the article guard and timeline meta merge. */
export function prepareIncoming(state: ChatMessagesState, message: Message): Message {
  const loaded = messageOf(state, message.id);
  let out: Message = { ...message };
  if (loaded) {
    const loadedMeta = asRecord(loaded.meta) ?? {};
    const meta = asRecord(out.meta) ?? {};
    if (loadedMeta.visible_operator_signature !== undefined && meta.visible_operator_signature === undefined) {
      const carried: AnyRecord = { ...meta };
      for (const field of SIGNATURE_FIELDS) if (field in loadedMeta) carried[field] = loadedMeta[field];
      out.meta = carried;
    }
    // An older copy of an article message, or one without its body, never replaces the article.
    out = { ...keepNewerArticle(loaded, out) };
  }
  // Cached copies may carry the timeline meta as it was sent; merging reads the normalised form.
  const merged = mergeTimelineMeta(normalizeTimelineMeta(loaded?.timeline), normalizeTimelineMeta(out.timeline));
  if (merged) {
    out.timeline = merged;
    if (merged.sent_at) out.date = merged.sent_at;
  }
  return out;
}
