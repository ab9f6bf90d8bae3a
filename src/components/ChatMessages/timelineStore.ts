// Reads of the store the timeline needs, with stable empty values so that an empty chat does not re-render.
import { messageViewKey, type TimelineView, type ViewQuery } from '../../store/chatMessagesSlice';
import { asRecord, type AnyRecord } from '../../api/records';
import { isSameSession } from '../../api/sessionKeys';
import type { RootState } from '../../store';
import type { TimelineEvent, TimelineMessage, TimelineNotice } from './timelineModel';

export const EMPTY_MESSAGES: readonly TimelineMessage[] = Object.freeze([]);
export const EMPTY_NOTICES: readonly TimelineNotice[] = Object.freeze([]);
export const EMPTY_EVENTS: readonly TimelineEvent[] = Object.freeze([]);
const EMPTY_DRAFTS: readonly AnyRecord[] = Object.freeze([]);

export function tagQuery(activeTagId: number | null | undefined): ViewQuery {
  return typeof activeTagId === 'number' && activeTagId > 0 ? { tag_ids: [activeTagId], tag_mode: 'any' } : {};
}

export function selectView(state: RootState, chatId: string, query: ViewQuery): TimelineView | undefined {
  return state.chatMessages.views[messageViewKey(chatId, query)];
}

const messageLists = new WeakMap<readonly number[], { entities: unknown; list: readonly TimelineMessage[] }>();

/** The view's messages in order; the same array while neither the ids nor the records changed. */
export function messagesOf(view: TimelineView | undefined, entities: Record<string, unknown>) {
  if (!view || !view.ids.length) return EMPTY_MESSAGES;
  const cached = messageLists.get(view.ids);
  if (cached && cached.entities === entities) return cached.list;
  const list: TimelineMessage[] = [];
  for (const id of view.ids) {
    const message = entities[String(id)] as TimelineMessage | undefined;
    if (message) list.push(message);
  }
  // The same records in the same order keep the previous array.
  const previous = cached?.list;
  const same = previous && previous.length === list.length && previous.every((entry, index) => entry === list[index]);
  const result = same ? previous : list;
  messageLists.set(view.ids, { entities, list: result });
  return result;
}

export function selectNotices(state: RootState, chatId: string): readonly TimelineNotice[] {
  const list = state.chatMessages.timelineNoticesByChatId[chatId];
  return Array.isArray(list) && list.length ? (list as TimelineNotice[]) : EMPTY_NOTICES;
}

export function selectEvents(state: RootState, chatId: string): readonly TimelineEvent[] {
  const list = state.chatMessages.timelineEventsByChatId[chatId];
  return Array.isArray(list) && list.length ? (list as unknown as TimelineEvent[]) : EMPTY_EVENTS;
}

/** The chat's drafts (under any alias of the chat), as stored. */
export function selectDraftRecords(state: RootState, chatId: string): readonly AnyRecord[] {
  const drafts = state.messageDrafts;
  const keys = new Set<string>();
  for (const [alias, list] of Object.entries(drafts.keysByChatId)) {
    if (alias === chatId || isSameSession(alias, chatId)) for (const key of list) keys.add(key);
  }
  if (!keys.size) return EMPTY_DRAFTS;
  return [...keys].map((key) => drafts.byKey[key] as unknown as AnyRecord).filter(Boolean);
}

export function selectStream(state: RootState, chatId: string): AnyRecord | null {
  const entry = asRecord(state.chatStream.byChatId[chatId]);
  return entry && asRecord(entry.message) ? entry : null;
}

/** "admin" and "operator" are staff. */
export function selectIsStaff(state: RootState): boolean {
  const role = state.chatInit.role;
  return role === 'admin' || role === 'operator';
}
