// The scrolling list of one view: dated sections of messages and the rows between them, the live tail, the
// skeleton, the jump to the first unread message and the button back to the latest messages.
import { useCallback, useMemo, useRef } from 'react';
import type { ViewQuery } from '../../store/chatMessagesSlice';
import { useAppSelector } from '../../store/hooks';
import { useConfirmDialog } from '../../tolvane/ui/confirm';
import { composerTextRequest } from '../ChatInput/state/requestChannels';
import { useOptionalMessageTags } from '../MessageTags/MessageTagsContext';
import { MessageReadTracker } from './readTracking/MessageReadTracker';
import { AnchorKeeper } from './scrollAnchor';
import { DateSeparator } from './ServiceRows';
import { TimelineContext, type TimelineContextValue } from './timelineContext';
import { FirstUnreadButton, OlderPageSpinner, TimelineSkeleton, ToLatestButton } from './TimelineControls';
import type { TimelineRow } from './timelineModel';
import { renderTimelineRow } from './timelineRow';
import { selectIsStaff } from './timelineStore';
import { TimelineTail } from './TimelineTail';
import { useDelayedFlag } from './useDelayedFlag';
import { useDividerInView } from './useDividerInView';
import { useMessageTimeline } from './useMessageTimeline';
import { useRowSelection } from './useRowSelection';
import { useTimelineLayout } from './useTimelineLayout';

import { LIST_TEXTS } from './timelineTexts';

export { LIST_TEXTS };

const SKELETON_DELAY_MS = 240;

export interface MessageTimelineListProps {
  chatId: string;
  query: ViewQuery;
  groupChat: boolean;
  ownBotSelfDialog: boolean;
}

const noTags = () => undefined;

type RowsContext = Omit<TimelineContextValue, 'onBotCommand'>;

/** What the rows share; a clicked bot command goes to the composer, which runs it. */
function useRowsContext({ chatId, isStaff, groupChat, ownBotSelfDialog, containerRef, confirm }: RowsContext) {
  return useMemo<TimelineContextValue>(
    () => ({
      chatId,
      isStaff,
      groupChat,
      ownBotSelfDialog,
      containerRef,
      confirm: (options) => confirm(options),
      onBotCommand: (command: string) => composerTextRequest.setValue(command),
    }),
    [chatId, isStaff, groupChat, ownBotSelfDialog, containerRef, confirm],
  );
}

export function MessageTimelineList({ chatId, query, groupChat, ownBotSelfDialog }: MessageTimelineListProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLDivElement>(null);
  const topSentinelRef = useRef<HTMLDivElement>(null);
  const bottomSentinelRef = useRef<HTMLDivElement>(null);
  const tags = useOptionalMessageTags();
  const ingestTags = tags?.ingestMessageTagsFromMessages ?? noTags;
  const isStaff = useAppSelector(selectIsStaff);
  const { confirm, dialog } = useConfirmDialog();

  const timeline = useMessageTimeline({
    chatId,
    query,
    containerRef,
    canvasRef,
    topSentinelRef,
    bottomSentinelRef,
    ingestTags,
  });
  const { view, messages, range, keys, syncPhase, hasKnownHeadMismatch, removeMessage } = timeline;
  const { layout, atTail, drafts, stream } = useTimelineLayout(chatId, timeline);

  // The skeleton shows only when a first load has taken a moment; the sync line waits a little too.
  const waiting =
    messages.length === 0 && !stream && drafts.length === 0 && view?.status === 'loading' && !view?.updatedAt;
  const skeleton = useDelayedFlag(waiting, SKELETON_DELAY_MS);
  const syncShown = useDelayedFlag(syncPhase === 'syncing', hasKnownHeadMismatch ? 100 : 450);

  const contextValue = useRowsContext({ chatId, isStaff, groupChat, ownBotSelfDialog, containerRef, confirm });
  const selection = useRowSelection(messages, stream, removeMessage);
  const renderRow = useCallback(
    (row: TimelineRow) => renderTimelineRow(row, removeMessage, selection),
    [removeMessage, selection],
  );

  const dividerInView = useDividerInView(containerRef, timeline.hasFirstUnread, layout);
  const firstKey = keys[range.start] ?? '';
  const showBottomButton = timeline.isScrollToBottomVisible && messages.length > 0;
  const sync = {
    syncPhase,
    shown: syncShown,
    filtered: timeline.filtered,
    hasKnownHeadMismatch,
    onRetry: timeline.retryCachedSync,
  };

  return (
    <TimelineContext.Provider value={contextValue}>
      <div className="qz-timeline" data-qzchat-target="message-timeline">
        <div
          ref={containerRef}
          className="qz-timeline__scroll"
          data-qzchat-scroll-container="true"
          tabIndex={-1}
          role="region"
          aria-label={LIST_TEXTS.timeline}
        >
          <div ref={canvasRef} className="qz-timeline__canvas" data-qzchat-messages-canvas="true">
            {timeline.hasFirstUnread && !dividerInView ? (
              <FirstUnreadButton
                jumping={timeline.firstUnreadJumping}
                onJump={() => void timeline.handleScrollFirstUnread()}
              />
            ) : null}
            <div ref={topSentinelRef} className="qz-timeline__sentinel" aria-hidden="true" />
            {view?.status === 'loadingMore' && range.start === 0 && view.hasMore ? <OlderPageSpinner /> : null}
            <MessageReadTracker rootRef={containerRef} chatId={chatId}>
              <AnchorKeeper containerRef={containerRef} firstKey={firstKey}>
                {layout.sections.map((section) => (
                  <section
                    key={section.key}
                    className="qz-timeline__section"
                    data-qzchat-date-group={section.label || 'undated'}
                  >
                    {section.label ? <DateSeparator label={section.label} /> : null}
                    {section.rows.map(renderRow)}
                  </section>
                ))}
              </AnchorKeeper>
              {atTail ? (
                <TimelineTail
                  chatId={chatId}
                  isStaff={isStaff}
                  layout={layout}
                  drafts={drafts}
                  stream={stream}
                  removeMessage={removeMessage}
                  selection={selection}
                  sync={sync}
                />
              ) : null}
            </MessageReadTracker>
            <div ref={bottomSentinelRef} className="qz-timeline__sentinel" aria-hidden="true" />
          </div>
        </div>
        {skeleton ? <TimelineSkeleton /> : null}
        <ToLatestButton
          visible={showBottomButton}
          unreadBelow={timeline.unreadBelowCount}
          isNewMessage={timeline.isNewMessage}
          onClick={() => void timeline.handleScrollBottom()}
        />
        {dialog}
      </div>
    </TimelineContext.Provider>
  );
}
