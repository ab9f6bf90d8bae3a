// Reads of the timeline state.
import { lruMemoize, weakMapMemoize } from '@reduxjs/toolkit';
import type { ChatMessagesState, Message, MessageTable, TimelineView, ViewQuery } from './model';
import { tableGet } from './table';
import { messageViewKey } from './viewKeys';

export function selectMessageView(
  root: { chatMessages: ChatMessagesState },
  chatId: string,
  query?: ViewQuery,
): TimelineView | undefined {
  return root.chatMessages.views[messageViewKey(chatId, query)];
}

function recordsOf(ids: readonly number[], entities: MessageTable): readonly Message[] {
  const list: Message[] = [];
  for (const id of ids) {
    const message = tableGet(entities, String(id));
    if (message) list.push(message);
  }
  return list;
}

function sameRecords(a: readonly Message[], b: readonly Message[]): boolean {
  return a.length === b.length && a.every((entry, index) => entry === b[index]);
}

// A view gets a new id list whenever it changes, so each list has its own memo of its records: the last entity
// table's answer, kept while the records in it stay the same objects in the same order.
const recordsMemoOf = weakMapMemoize((ids: readonly number[]) =>
  lruMemoize((entities: MessageTable) => recordsOf(ids, entities), {
    resultEqualityCheck: sameRecords,
  }),
);

/** A view's messages in order: the same array while neither its ids nor their records changed. */
export function selectViewRecords(
  view: TimelineView | undefined,
  entities: MessageTable,
): readonly Message[] | undefined {
  return view && view.ids.length ? recordsMemoOf(view.ids)(entities) : undefined;
}
