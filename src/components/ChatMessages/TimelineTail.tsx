// The end of the list, shown while the window reaches the last loaded message: notices and events after the last
// message, suggested answers, drafts being written, the streamed message and the sync line.
import { Loader2 } from 'lucide-react';
import type { AnyRecord } from '../../api/records';
import { AIMessage } from './AIMessage';
import { MessageItem, type MessageDeleteFn } from './MessageBubble';
import { MessageDraftBubble, TimelineEventRow, TimelineNoticeRow } from './ServiceRows';
import type { TimelineLayout } from './timelineModel';
import type { RowSelection } from './useRowSelection';
import { LIST_TEXTS } from './timelineTexts';
import type { SyncPhase } from './useSilentRefresh';

interface TimelineTailProps {
  chatId: string;
  isStaff: boolean;
  layout: TimelineLayout;
  drafts: readonly AnyRecord[];
  stream: AnyRecord | undefined;
  removeMessage: MessageDeleteFn;
  selection?: RowSelection | null;
  sync: SyncLineProps;
}

export function TimelineTail(props: TimelineTailProps) {
  const { chatId, isStaff, layout, drafts, stream, removeMessage, selection, sync } = props;
  return (
    <div className="qz-timeline__tail">
      {layout.restNotices.map((notice) => (
        <TimelineNoticeRow key={`notice-${String(notice.id)}`} notice={notice} />
      ))}
      {layout.restEvents.map((event) => (
        <TimelineEventRow key={`event-${String(event.id)}`} event={event} />
      ))}
      {layout.suggestions.map((message) => (
        <AIMessage
          key={`suggestion-${String(message.id)}`}
          message={message}
          chatId={chatId}
          source="history"
          isStaff={isStaff}
        />
      ))}
      {drafts.map((draft) => (
        <MessageDraftBubble key={String(draft.key)} draft={draft} />
      ))}
      {stream ? (
        stream.type === 'suggested' ? (
          <AIMessage message={stream} chatId={chatId} source="stream" isStaff={isStaff} />
        ) : (
          <MessageItem
            message={stream}
            groupStart
            groupEnd
            messageDelete={removeMessage}
            {...selection?.propsOf(stream)}
          />
        )
      ) : null}
      <SyncLine {...sync} />
    </div>
  );
}

interface SyncLineProps {
  syncPhase: SyncPhase;
  /** The 'syncing' line has waited its moment. */
  shown: boolean;
  filtered: boolean;
  hasKnownHeadMismatch: boolean;
  onRetry: () => void;
}

/** A failed check of a cached view (with its retry), or the check under way. */
function SyncLine({ syncPhase, shown, filtered, hasKnownHeadMismatch, onRetry }: SyncLineProps) {
  if (syncPhase === 'failed' && !filtered) {
    return (
      <button
        type="button"
        className="qz-timeline__sync qz-timeline__sync--failed"
        data-qzchat-sync-status="failed"
        onClick={onRetry}
      >
        {LIST_TEXTS.syncFailed}
      </button>
    );
  }
  if (syncPhase !== 'syncing' || !shown) return null;
  return (
    <div
      className="qz-timeline__sync"
      role="status"
      aria-live="polite"
      data-qzchat-sync-status={hasKnownHeadMismatch ? 'catching-up' : 'checking'}
    >
      <Loader2 className="qz-spin" size={14} aria-hidden="true" />
      {hasKnownHeadMismatch ? LIST_TEXTS.catchingUp : LIST_TEXTS.checking}
    </div>
  );
}
