// What the list draws from the rendered window: dated sections with the notices and events between messages, and
// at the tail the rest of them, the drafts being written and the streamed message.
import { useMemo } from 'react';
import type { AnyRecord } from '../../api/records';
import { useAppSelector } from '../../store/hooks';
import { visibleDrafts } from './ServiceRows';
import { layoutTimeline, parseMessageTime, type TimelineMessage, type WindowRange } from './timelineModel';
import { selectEvents, selectNotices } from './timelineStore';

/** Whether an item is dated at or after the message (items without a date count as before it). */
function notDated(value: unknown, message: AnyRecord | undefined): boolean {
  const time = parseMessageTime(value);
  const start = parseMessageTime(message?.date);
  return Number.isFinite(time) && Number.isFinite(start) && time >= start;
}

interface LayoutSource {
  rendered: readonly TimelineMessage[];
  range: WindowRange;
  keys: readonly string[];
  firstUnreadChatMessageId: number;
  draftRecords: readonly AnyRecord[];
  streamMessage: AnyRecord | null;
}

export function useTimelineLayout(chatId: string, timeline: LayoutSource) {
  const { rendered, range, keys, firstUnreadChatMessageId, draftRecords, streamMessage } = timeline;
  const notices = useAppSelector((state) => selectNotices(state, chatId));
  const events = useAppSelector((state) => selectEvents(state, chatId));
  const layout = useMemo(
    () =>
      layoutTimeline({
        messages: rendered,
        // Above the window's first message they would pile up at its top: they show when the window reaches them.
        notices: range.start === 0 ? notices : notices.filter((notice) => notDated(notice.created_at, rendered[0])),
        events: range.start === 0 ? events : events.filter((event) => notDated(event.occurred_at, rendered[0])),
        firstUnreadChatMessageId,
      }),
    [rendered, range.start, notices, events, firstUnreadChatMessageId],
  );
  const atTail = range.end >= keys.length;
  const drafts = useMemo(() => (atTail ? visibleDrafts(draftRecords) : []), [draftRecords, atTail]);
  const stream = atTail ? (streamMessage?.message as AnyRecord | undefined) : undefined;
  return { layout, atTail, drafts, stream };
}
