// One row of a dated section: a message or what sits between messages (notices, events, separators, service
// notices).
import { MessageItem, type MessageDeleteFn } from './MessageBubble';
import { ServiceNoticeRow, SiteSeparator, TimelineEventRow, TimelineNoticeRow, UnreadSeparator } from './ServiceRows';
import type { TimelineRow } from './timelineModel';
import type { RowSelection } from './useRowSelection';

export function renderTimelineRow(row: TimelineRow, removeMessage: MessageDeleteFn, selection?: RowSelection | null) {
  switch (row.kind) {
    case 'notice':
      return <TimelineNoticeRow key={row.key} notice={row.notice} />;
    case 'event':
      return <TimelineEventRow key={row.key} event={row.event} />;
    case 'unread':
      return <UnreadSeparator key={row.key} />;
    case 'site':
      return <SiteSeparator key={row.key} host={row.host} />;
    case 'service':
      return <ServiceNoticeRow key={row.key} message={row.message} event={row.event} />;
    case 'message':
      return (
        <MessageItem
          key={row.key}
          message={row.message}
          messageDelete={removeMessage}
          groupStart={row.groupStart}
          groupEnd={row.groupEnd}
          {...selection?.propsOf(row.message)}
        />
      );
    default:
      return null;
  }
}
