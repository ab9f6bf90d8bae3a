// The timeline of one view (chat and filter), composed of one hook per concern: what the store holds, the render
// window, the unread marks, opening the view, paging at the edges, following the tail, the jumps, background
// re-synchronisation, the cache snapshot and deleting. The list mounts once per view (its key is the view id), so
// every piece of local state belongs to one view.
import { useLayoutEffect, type RefObject } from 'react';
import type { ViewQuery } from '../../store/chatMessagesSlice';
import { useChatScroll } from '../ChatScroll';
import { useAlive } from './liveRefs';
import { useBackgroundSync } from './useBackgroundSync';
import { useCacheSnapshot } from './useCacheSnapshot';
import { useCentring } from './useCentring';
import { useEdgePaging } from './useEdgePaging';
import { useFirstUnreadJump } from './useFirstUnreadJump';
import { useFollowTail } from './useFollowTail';
import { useLiveMessageTags } from './useLiveMessageTags';
import { useOpenView } from './useOpenView';
import { useRemoveMessage } from './useRemoveMessage';
import { useRenderWindow } from './useRenderWindow';
import { useScrollRequests } from './useScrollRequests';
import { useSilentRefresh } from './useSilentRefresh';
import { useStickToBottom } from './useStickToBottom';
import { useTimelineLoader } from './useTimelineLoader';
import { useTimelineSource } from './useTimelineSource';
import { useUnreadMarks } from './useUnreadMarks';
import { useViewportSnapshot } from './useViewportSnapshot';

export { TIMELINE_EVENTS } from './timelineEvents';
export { isCentred } from './useCentring';
export type { SyncPhase } from './useSilentRefresh';

interface Options {
  chatId: string;
  query: ViewQuery;
  containerRef: RefObject<HTMLDivElement | null>;
  canvasRef: RefObject<HTMLDivElement | null>;
  topSentinelRef: RefObject<HTMLDivElement | null>;
  bottomSentinelRef: RefObject<HTMLDivElement | null>;
  ingestTags: (messages: readonly unknown[]) => void;
}

export function useMessageTimeline(options: Options) {
  const { chatId, query, containerRef, canvasRef, topSentinelRef, bottomSentinelRef, ingestTags } = options;
  const scroll = useChatScroll();
  const loader = useTimelineLoader(chatId, query, ingestTags);
  const source = useTimelineSource(chatId, query);
  const { view, viewNow, messages, stream, draftRecords } = source;
  const renderWindow = useRenderWindow(messages);
  const { keys, range, atTail, reveal, setWindow } = renderWindow;
  const unread = useUnreadMarks(chatId, loader.filtered);

  const stick = useStickToBottom(containerRef, canvasRef, atTail && !view?.hasMoreNewer);
  const viewport = useViewportSnapshot(chatId, containerRef, scroll.reportViewportSnapshot);
  const alive = useAlive();
  const { elementFor, centre } = useCentring(containerRef, stick);
  const { syncPhase, setSyncPhase, silentRefresh } = useSilentRefresh(loader, viewNow, alive);
  const firstUnread = useFirstUnreadJump({ loader, unread, alive, reveal, centre });
  const { setAnchor, setIsNewMessage } = unread;
  const { setFirstUnreadJumping } = firstUnread;

  const { loadedOnce, positioned } = useOpenView({
    loader,
    viewNow,
    scroll,
    stick,
    reveal,
    centre,
    setSyncPhase,
    setAnchor,
    setFirstUnreadJumping,
  });
  const bottomVisible = useEdgePaging({
    loader,
    view,
    viewNow,
    renderWindow,
    positioned,
    alive,
    setIsNewMessage,
    containerRef,
    topSentinelRef,
    bottomSentinelRef,
  });
  const atBottom = bottomVisible && atTail;
  const handleScrollBottom = useFollowTail({
    loader,
    viewNow,
    messages,
    keys,
    draftRecords,
    stream,
    atBottom,
    positioned,
    alive,
    unread,
    setWindow,
    stick,
  });

  const showSkeletonGate = !loadedOnce && !view?.updatedAt;
  const requestReady = Boolean(view?.updatedAt) && !showSkeletonGate;
  useScrollRequests(scroll.scrollRequest, requestReady, {
    loader,
    viewNow,
    renderWindow,
    containerRef,
    elementFor,
    viewport,
    stick,
    complete: scroll.completeScrollRequest,
  });

  const sync = useBackgroundSync({ loader, source, loadedOnce, syncPhase, silentRefresh });
  useCacheSnapshot({ loader, source, renderWindow });
  useLiveMessageTags(chatId, ingestTags);
  const removeMessage = useRemoveMessage(loader, viewNow, stream);

  // Rows changed: observe the rendered messages.
  useLayoutEffect(() => {
    viewport.sync();
  }, [viewport, range.start, range.end, messages, draftRecords, stream]);

  const status = view?.status ?? 'idle';
  const shown = !loader.filtered && messages.length > 0;
  return {
    chatId,
    view,
    messages,
    keys,
    range,
    rendered: renderWindow.rendered,
    isLoadingMessages: status === 'loading' || status === 'loadingMore',
    isBackgroundSyncing: shown && syncPhase === 'syncing',
    hasKnownHeadMismatch: sync.hasKnownHeadMismatch,
    hasCachedSyncError: shown && syncPhase === 'failed',
    syncPhase,
    retryCachedSync: sync.retryCachedSync,
    hasMore: Boolean(view?.hasMore),
    streamMessage: stream,
    draftRecords,
    isScrollToBottomVisible: !atBottom,
    handleScrollBottom,
    isNewMessage: unread.isNewMessage,
    readState: view?.readState,
    hasFirstUnread: unread.hasFirstUnread,
    firstUnreadChatMessageId: unread.firstUnreadChatMessageId,
    unreadBelowCount: unread.unreadBelow,
    firstUnreadJumping: firstUnread.firstUnreadJumping,
    handleScrollFirstUnread: firstUnread.handleScrollFirstUnread,
    removeMessage,
    filtered: loader.filtered,
  };
}
