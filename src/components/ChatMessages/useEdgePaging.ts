// The sentinels at the top and the bottom of the list: reaching one grows the render window towards it, and at the
// window's edge loads the next page (older at the top, newer at the bottom). Whether the bottom one is in view is
// whether the reader is at the bottom.
import { startTransition, useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import type { TimelineView } from '../../store/chatMessagesSlice';
import { loadMore, loadNewer } from '../../store/chatMessagesSlice';
import type { Latest } from './liveRefs';
import { growWindowDown, growWindowUp } from './timelineModel';
import type { RenderWindow } from './useRenderWindow';
import type { TimelineLoader } from './useTimelineLoader';

interface EdgePagingOptions {
  loader: TimelineLoader;
  view: TimelineView | undefined;
  viewNow: Latest<TimelineView | undefined>;
  renderWindow: RenderWindow;
  positioned: Latest<boolean>;
  alive: Latest<boolean>;
  containerRef: RefObject<HTMLDivElement | null>;
  topSentinelRef: RefObject<HTMLDivElement | null>;
  bottomSentinelRef: RefObject<HTMLDivElement | null>;
  setIsNewMessage: (value: boolean) => void;
}

/** Whether the bottom sentinel is in view. */
export function useEdgePaging({
  loader,
  view,
  viewNow,
  renderWindow: { keys, range, now, jumps, growWindow, showAbove },
  positioned,
  alive,
  containerRef,
  topSentinelRef,
  bottomSentinelRef,
  setIsNewMessage,
}: EdgePagingOptions): boolean {
  const [bottomVisible, setBottomVisible] = useState(true);

  const loadingOlder = useRef(false);
  const onTopVisible = useCallback(async () => {
    const { dispatch, chatId, query, afterPage } = loader;
    const current = { view: viewNow.current, ...now.current };
    if (!current.view || !positioned.current) return;
    if (current.range.start > 0) {
      growWindow(growWindowUp(current.keys, current.windowKeys));
      return;
    }
    if (!current.view.hasMore || current.view.status === 'loading' || current.view.status === 'loadingMore') return;
    if (loadingOlder.current) return;
    loadingOlder.current = true;
    const firstKey = current.keys[current.range.start] ?? '';
    const asked = jumps();
    try {
      const action = await dispatch(loadMore({ chatId, query }));
      if (!alive.current) return;
      if (loadMore.fulfilled.match(action)) {
        afterPage(action.payload);
        // Show the older page: a step above the message that was first (unless the view jumped meanwhile).
        startTransition(() => showAbove(firstKey, asked));
      }
    } finally {
      loadingOlder.current = false;
    }
  }, [loader, viewNow, now, positioned, alive, jumps, growWindow, showAbove]);

  const onBottomVisible = useCallback(() => {
    const { dispatch, chatId, query, afterPage } = loader;
    const current = { view: viewNow.current, ...now.current };
    if (!current.view) return;
    if (current.range.end < current.keys.length) {
      growWindow(growWindowDown(current.keys, current.windowKeys));
      return;
    }
    setIsNewMessage(false);
    if (current.view.hasMoreNewer && current.view.status !== 'loading' && current.view.status !== 'loadingMore') {
      void dispatch(loadNewer({ chatId, query })).then((action) => {
        if (loadNewer.fulfilled.match(action)) afterPage(action.payload);
      });
    }
  }, [loader, viewNow, now, growWindow, setIsNewMessage]);

  const sentinelIsVisible = useCallback(
    (sentinel: HTMLElement | null, marginTop: number, marginBottom: number) => {
      const container = containerRef.current;
      if (!container || !sentinel) return false;
      const box = container.getBoundingClientRect();
      if (box.height === 0) return true;
      const rect = sentinel.getBoundingClientRect();
      return rect.bottom >= box.top - marginTop && rect.top <= box.bottom + marginBottom;
    },
    [containerRef],
  );

  useEffect(() => {
    const container = containerRef.current;
    const top = topSentinelRef.current;
    const bottom = bottomSentinelRef.current;
    if (!container || !top || !bottom || typeof IntersectionObserver === 'undefined') return;
    const topObserver = new IntersectionObserver(
      (entries) => {
        if (entries[entries.length - 1]?.isIntersecting) void onTopVisible();
      },
      { root: container, rootMargin: '100px', threshold: 0 },
    );
    const bottomObserver = new IntersectionObserver(
      (entries) => {
        const entry = entries[entries.length - 1];
        if (!entry) return;
        const root = entry.rootBounds;
        const visible = entry.isIntersecting || !root || root.height === 0;
        setBottomVisible(visible);
        if (visible) onBottomVisible();
      },
      { root: container, rootMargin: '0px 0px 160px 0px', threshold: 0 },
    );
    topObserver.observe(top);
    bottomObserver.observe(bottom);
    return () => {
      topObserver.disconnect();
      bottomObserver.disconnect();
    };
  }, [containerRef, topSentinelRef, bottomSentinelRef, onTopVisible, onBottomVisible]);

  // An observer reports changes only: a sentinel that stays in view after the rows changed is checked again.
  useEffect(() => {
    if (!positioned.current) return;
    const frame = requestAnimationFrame(() => {
      if (sentinelIsVisible(topSentinelRef.current, 100, 100)) void onTopVisible();
      if (now.current.range.end < now.current.keys.length && sentinelIsVisible(bottomSentinelRef.current, 0, 160))
        onBottomVisible();
    });
    return () => cancelAnimationFrame(frame);
  }, [
    range.start,
    range.end,
    keys.length,
    view?.status,
    positioned,
    now,
    sentinelIsVisible,
    onTopVisible,
    onBottomVisible,
    topSentinelRef,
    bottomSentinelRef,
  ]);

  return bottomVisible;
}
