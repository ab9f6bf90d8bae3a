// Re-reading the view's first page in the background. The sync phase shows a cached view being checked
// ('syncing') or a check that failed ('failed', with a retry).
import { useCallback, useRef, useState } from 'react';
import type { TimelineView } from '../../store/chatMessagesSlice';
import { loadInitial, recoverInlineTargets } from '../../store/chatMessagesSlice';
import type { Latest } from './liveRefs';
import type { TimelineLoader } from './useTimelineLoader';

export type SyncPhase = 'idle' | 'syncing' | 'failed';

export function useSilentRefresh(
  loader: TimelineLoader,
  viewNow: Latest<TimelineView | undefined>,
  alive: Latest<boolean>,
) {
  const [syncPhase, setSyncPhase] = useState<SyncPhase>('idle');
  const refreshing = useRef(false);

  /** One refresh at a time; `show` puts it on the sync line. */
  const silentRefresh = useCallback(
    async (show: boolean) => {
      const { dispatch, chatId, query, afterPage } = loader;
      if (refreshing.current) return;
      refreshing.current = true;
      const hasIds = Boolean(viewNow.current?.ids.length);
      if (show && hasIds) setSyncPhase('syncing');
      try {
        const action = await dispatch(loadInitial({ chatId, query }));
        if (!alive.current) return;
        if (loadInitial.fulfilled.match(action)) {
          afterPage(action.payload);
          void dispatch(recoverInlineTargets({ chatId, inlineMessageId: undefined }));
          if (show) setSyncPhase('idle');
        } else if (show && !action.meta.condition && action.payload !== 'aborted') {
          setSyncPhase(viewNow.current?.ids.length ? 'failed' : 'idle');
        }
      } finally {
        refreshing.current = false;
      }
    },
    [loader, viewNow, alive],
  );

  return { syncPhase, setSyncPhase, silentRefresh };
}
