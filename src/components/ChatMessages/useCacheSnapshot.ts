// The chat's head goes to the message cache once the view has settled (unfiltered, at the head, not loading).
import { useEffect } from 'react';
import { getMyPersonId } from '../../api/person';
import { saveMessageSnapshot } from '../../store/messageCache';
import type { RenderWindow } from './useRenderWindow';
import type { TimelineLoader } from './useTimelineLoader';
import type { TimelineSource } from './useTimelineSource';

const SNAPSHOT_IDLE_MS = 2500;

interface CacheSnapshotOptions {
  loader: TimelineLoader;
  source: Pick<TimelineSource, 'view' | 'viewNow' | 'realtimeCursor'>;
  renderWindow: Pick<RenderWindow, 'now'>;
}

export function useCacheSnapshot({
  loader: { chatId, filtered },
  source: { view, viewNow, realtimeCursor },
  renderWindow: { now },
}: CacheSnapshotOptions) {
  useEffect(() => {
    if (filtered || !view || !view.ids.length || view.hasMoreNewer || view.status === 'loading') return;
    const timer = setTimeout(() => {
      const current = viewNow.current;
      if (!current) return;
      void saveMessageSnapshot({
        sessionId: chatId,
        messages: now.current.messages as never,
        hasMore: current.hasMore,
        hasMoreNewer: false,
        cursorMode: current.cursorMode ?? 'legacy',
        beforeCursor: current.beforeCursor ?? null,
        readState: current.readState,
        realtimeCursor,
        personId: getMyPersonId(),
      });
    }, SNAPSHOT_IDLE_MS);
    return () => clearTimeout(timer);
  }, [filtered, view, chatId, realtimeCursor, viewNow, now]);
}
