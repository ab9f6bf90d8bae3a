// Reads of the store the timeline needs, with stable empty values so that an empty chat does not re-render.
import {
  selectMessageView,
  selectViewRecords,
  type MessageTable,
  type TimelineView,
  type ViewQuery,
} from '../../store/chatMessagesSlice';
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
  return selectMessageView(state, chatId, query);
}

/** The view's messages in order; the same array while neither the ids nor the records changed. */
export function messagesOf(view: TimelineView | undefined, entities: MessageTable) {
  return (selectViewRecords(view, entities) as readonly TimelineMessage[] | undefined) ?? EMPTY_MESSAGES;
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
