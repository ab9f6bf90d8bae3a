// What the timeline of one view reads from the store: the view and its messages, the live tail (stream and drafts),
// the connection, the chat's head and the realtime cursor.
import { shallowEqual } from 'react-redux';
import { useAppSelector } from '../../store/hooks';
import type { ViewQuery } from '../../store/chatMessagesSlice';
import { useLatest } from './liveRefs';
import { messagesOf, selectDraftRecords, selectStream, selectView } from './timelineStore';
import { headChatMessageIdOf } from './timelineInputs';

export function useTimelineSource(chatId: string, query: ViewQuery) {
  const view = useAppSelector((state) => selectView(state, chatId, query));
  const entities = useAppSelector((state) => state.chatMessages.entities);
  const messages = messagesOf(view, entities);
  const stream = useAppSelector((state) => selectStream(state, chatId));
  const draftRecords = useAppSelector((state) => selectDraftRecords(state, chatId), shallowEqual);
  const connected = useAppSelector((state) => state.wsEvents.connected);
  const headId = useAppSelector((state) => headChatMessageIdOf(state.chat, chatId));
  const realtimeCursor = useAppSelector((state) => state.wsEvents.realtimeCursorBySession[chatId] ?? 0);
  // The view as the latest render saw it, for callbacks that outlive a render.
  const viewNow = useLatest(view);
  return { view, viewNow, messages, stream, draftRecords, connected, headId, realtimeCursor };
}

export type TimelineSource = ReturnType<typeof useTimelineSource>;
