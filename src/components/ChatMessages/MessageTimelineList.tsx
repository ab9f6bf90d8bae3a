// The scrolling list of one view: dated sections of messages and the rows between them, the live tail, the
// skeleton, the jump to the first unread message and the button back to the latest messages.
import { ArrowDown, Loader2 } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import type { ViewQuery } from '../../store/chatMessagesSlice';
import { useAppSelector } from '../../store/hooks';
import { cn, useConfirmDialog } from '../../tolvane/ui';
import { useOptionalMessageTags } from '../MessageTags/MessageTagsContext';
import { AIMessage } from './AIMessage';
import { MessageItem } from './MessageBubble';
import { AnchorKeeper } from './scrollAnchor';
import {
  DateSeparator,
  MessageDraftBubble,
  ServiceNoticeRow,
  SiteSeparator,
  TimelineEventRow,
  TimelineNoticeRow,
  UnreadSeparator,
  visibleDrafts,
} from './ServiceRows';
import { composerTextRequest } from '../ChatInput';
import { TimelineContext, type TimelineContextValue } from './timelineContext';
import { badgeText, layoutTimeline, parseMessageTime, type TimelineRow } from './timelineModel';
import { selectEvents, selectIsStaff, selectNotices } from './timelineStore';
import { useMessageTimeline } from './useMessageTimeline';

export const LIST_TEXTS = {
  loading: 'Загружаем сообщения',
  firstUnread: 'Перейти к первому непрочитанному',
  syncFailed: 'Не удалось обновить · Повторить',
  catchingUp: 'Получаем новые сообщения…',
  checking: 'Проверяем новые сообщения…',
  toLatest: 'К последним сообщениям',
} as const;

const SKELETON_DELAY_MS = 240;

export interface MessageTimelineListProps {
  chatId: string;
  query: ViewQuery;
  groupChat: boolean;
  ownBotSelfDialog: boolean;
}

const noTags = () => undefined;

/** Whether an item is dated at or after the message (items without a date count as before it). */
function notDated(value: unknown, message: AnyRecord | undefined): boolean {
  const time = parseMessageTime(value);
  const start = parseMessageTime(message?.date);
  return Number.isFinite(time) && Number.isFinite(start) && time >= start;
}

export function MessageTimelineList({ chatId, query, groupChat, ownBotSelfDialog }: MessageTimelineListProps) {
  const containerRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLDivElement>(null);
  const topSentinelRef = useRef<HTMLDivElement>(null);
  const bottomSentinelRef = useRef<HTMLDivElement>(null);
  const tags = useOptionalMessageTags();
  const ingestTags = tags?.ingestMessageTagsFromMessages ?? noTags;
  const isStaff = useAppSelector(selectIsStaff);
  const notices = useAppSelector((state) => selectNotices(state, chatId));
  const events = useAppSelector((state) => selectEvents(state, chatId));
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
  const {
    view,
    messages,
    rendered,
    range,
    keys,
    streamMessage,
    draftRecords,
    syncPhase,
    hasKnownHeadMismatch,
    filtered,
  } = timeline;

  const layout = useMemo(
    () =>
      layoutTimeline({
        messages: rendered,
        // Above the window's first message they would pile up at its top: they show when the window reaches them.
        notices: range.start === 0 ? notices : notices.filter((notice) => notDated(notice.created_at, rendered[0])),
        events: range.start === 0 ? events : events.filter((event) => notDated(event.occurred_at, rendered[0])),
        firstUnreadChatMessageId: timeline.firstUnreadChatMessageId,
      }),
    // `rendered` is a new slice each render; the window's messages decide.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [messages, range.start, range.end, notices, events, timeline.firstUnreadChatMessageId],
  );
  const atTail = range.end >= keys.length;
  const drafts = useMemo(() => (atTail ? visibleDrafts(draftRecords) : []), [draftRecords, atTail]);
  const stream = atTail ? (streamMessage?.message as AnyRecord | undefined) : undefined;

  // The skeleton shows only when a first load has taken a moment.
  const waiting =
    messages.length === 0 && !stream && drafts.length === 0 && view?.status === 'loading' && !view?.updatedAt;
  const [skeleton, setSkeleton] = useState(false);
  useEffect(() => {
    if (!waiting) {
      setSkeleton(false);
      return;
    }
    const timer = setTimeout(() => setSkeleton(true), SKELETON_DELAY_MS);
    return () => clearTimeout(timer);
  }, [waiting]);

  // The sync line waits a little before it shows.
  const [syncShown, setSyncShown] = useState(false);
  useEffect(() => {
    if (syncPhase !== 'syncing') {
      setSyncShown(false);
      return;
    }
    const timer = setTimeout(() => setSyncShown(true), hasKnownHeadMismatch ? 100 : 450);
    return () => clearTimeout(timer);
  }, [syncPhase, hasKnownHeadMismatch]);

  const contextValue = useMemo<TimelineContextValue>(
    () => ({
      chatId,
      isStaff,
      groupChat,
      ownBotSelfDialog,
      containerRef,
      confirm: (options) => confirm(options),
      // A clicked bot command goes to the composer, which runs it.
      onBotCommand: (command: string) => composerTextRequest.setValue(command),
    }),
    [chatId, isStaff, groupChat, ownBotSelfDialog, confirm],
  );

  const removeMessage = timeline.removeMessage;
  const renderRow = useCallback(
    (row: TimelineRow) => {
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
            />
          );
        default:
          return null;
      }
    },
    [removeMessage],
  );

  const firstKey = keys[range.start] ?? '';
  const showBottomButton = timeline.isScrollToBottomVisible && messages.length > 0;

  return (
    <TimelineContext.Provider value={contextValue}>
      <div className="qz-timeline" data-qzchat-target="message-timeline">
        <div ref={containerRef} className="qz-timeline__scroll" data-qzchat-scroll-container="true">
          <div ref={canvasRef} className="qz-timeline__canvas" data-qzchat-messages-canvas="true">
            {timeline.hasFirstUnread ? (
              <button
                type="button"
                className="qz-timeline__first-unread"
                data-qzchat-first-unread-jump="true"
                disabled={timeline.firstUnreadJumping}
                onClick={() => void timeline.handleScrollFirstUnread()}
              >
                {timeline.firstUnreadJumping ? <Loader2 className="qz-spin" size={14} aria-hidden="true" /> : null}
                {LIST_TEXTS.firstUnread}
              </button>
            ) : null}
            <div ref={topSentinelRef} className="qz-timeline__sentinel" aria-hidden="true" />
            {view?.status === 'loadingMore' && range.start === 0 && view.hasMore ? (
              <div className="qz-timeline__more" role="status">
                <Loader2 className="qz-spin" size={18} aria-hidden="true" />
              </div>
            ) : null}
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
                    <MessageItem message={stream} groupStart groupEnd messageDelete={removeMessage} />
                  )
                ) : null}
                {syncPhase === 'failed' && !filtered ? (
                  <button
                    type="button"
                    className="qz-timeline__sync qz-timeline__sync--failed"
                    data-qzchat-sync-status="failed"
                    onClick={timeline.retryCachedSync}
                  >
                    {LIST_TEXTS.syncFailed}
                  </button>
                ) : null}
                {syncPhase === 'syncing' && syncShown ? (
                  <div
                    className="qz-timeline__sync"
                    role="status"
                    aria-live="polite"
                    data-qzchat-sync-status={hasKnownHeadMismatch ? 'catching-up' : 'checking'}
                  >
                    <Loader2 className="qz-spin" size={14} aria-hidden="true" />
                    {hasKnownHeadMismatch ? LIST_TEXTS.catchingUp : LIST_TEXTS.checking}
                  </div>
                ) : null}
              </div>
            ) : null}
            <div ref={bottomSentinelRef} className="qz-timeline__sentinel" aria-hidden="true" />
          </div>
        </div>
        {skeleton ? (
          <div className="qz-timeline__skeleton" role="status" aria-label={LIST_TEXTS.loading}>
            <Loader2 className="qz-spin" size={24} aria-hidden="true" />
            <span>{LIST_TEXTS.loading}</span>
          </div>
        ) : null}
        <button
          type="button"
          className={cn('qz-timeline__to-bottom', showBottomButton && 'qz-timeline__to-bottom--visible')}
          aria-label={LIST_TEXTS.toLatest}
          title={LIST_TEXTS.toLatest}
          data-qzchat-scroll-render="bottom-sentinel"
          data-qzchat-scroll-render-visible={showBottomButton ? 'true' : 'false'}
          tabIndex={showBottomButton ? 0 : -1}
          onClick={() => void timeline.handleScrollBottom()}
        >
          <ArrowDown size={20} strokeWidth={2} aria-hidden="true" />
          {timeline.unreadBelowCount > 0 ? (
            <span className="qz-timeline__badge" data-qzchat-unread-below={timeline.unreadBelowCount}>
              {badgeText(timeline.unreadBelowCount)}
            </span>
          ) : timeline.isNewMessage ? (
            <span className="qz-timeline__dot" aria-hidden="true" />
          ) : null}
        </button>
        {dialog}
      </div>
    </TimelineContext.Provider>
  );
}
