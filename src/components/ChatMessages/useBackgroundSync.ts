// Background re-synchronisation of an open view: when the chat's head is past the last loaded message, after a
// reconnect, when the window comes back into view or focus, every 4 s while the realtime connection is down, and
// when the chat's timeline changed elsewhere.
import { useCallback, useEffect, useRef } from 'react';
import { loadInitial } from '../../store/chatMessagesSlice';
import { TIMELINE_EVENTS } from './timelineEvents';
import { chatMessageIdOf, type TimelineMessage } from './timelineModel';
import { timelineChangeConcerns } from './timelineInputs';
import type { SyncPhase } from './useSilentRefresh';
import type { TimelineLoader } from './useTimelineLoader';
import type { TimelineSource } from './useTimelineSource';

const POLL_FIRST_MS = 500;
const POLL_EVERY_MS = 4000;
const HEAD_MISMATCH_DELAY_MS = 80;
const RECONNECT_REFRESH_MS = 200;

function lastPositiveChatId(messages: readonly TimelineMessage[]): number {
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const id = chatMessageIdOf(messages[index]);
    if (id) return id;
  }
  return 0;
}

interface BackgroundSyncOptions {
  loader: TimelineLoader;
  source: Pick<TimelineSource, 'view' | 'messages' | 'headId' | 'connected'>;
  loadedOnce: boolean;
  syncPhase: SyncPhase;
  silentRefresh: (show: boolean) => Promise<void>;
}

export function useBackgroundSync({
  loader,
  source: { view, messages, headId, connected },
  loadedOnce,
  syncPhase,
  silentRefresh,
}: BackgroundSyncOptions) {
  const lastLoadedChatId = lastPositiveChatId(messages);
  const hasKnownHeadMismatch =
    !loader.filtered &&
    messages.length > 0 &&
    !view?.hasMoreNewer &&
    headId > 0 &&
    lastLoadedChatId > 0 &&
    headId !== lastLoadedChatId;
  const mismatchDone = useRef('');
  useEffect(() => {
    if (!hasKnownHeadMismatch) {
      mismatchDone.current = '';
      return;
    }
    const key = `${headId}|${lastLoadedChatId}`;
    if (syncPhase !== 'idle' || mismatchDone.current === key || !loadedOnce) return;
    const timer = setTimeout(() => {
      mismatchDone.current = key;
      void silentRefresh(false);
    }, HEAD_MISMATCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [hasKnownHeadMismatch, headId, lastLoadedChatId, syncPhase, loadedOnce, silentRefresh]);

  const covered = useRef(connected);
  useEffect(() => {
    if (!connected || covered.current) return;
    covered.current = true;
    const timer = setTimeout(() => void silentRefresh(false), RECONNECT_REFRESH_MS);
    return () => clearTimeout(timer);
  }, [connected, silentRefresh]);

  useEffect(() => {
    const onVisible = () => {
      if (document.visibilityState === 'visible') void silentRefresh(false);
    };
    const onFocus = () => void silentRefresh(false);
    document.addEventListener('visibilitychange', onVisible);
    window.addEventListener('focus', onFocus);
    return () => {
      document.removeEventListener('visibilitychange', onVisible);
      window.removeEventListener('focus', onFocus);
    };
  }, [silentRefresh]);

  // The message poll while the realtime connection is down.
  useEffect(() => {
    if (connected) return;
    const poll = () => {
      if (!document.hidden) void silentRefresh(false);
    };
    const first = setTimeout(poll, POLL_FIRST_MS);
    const every = setInterval(poll, POLL_EVERY_MS);
    window.addEventListener('online', poll);
    return () => {
      clearTimeout(first);
      clearInterval(every);
      window.removeEventListener('online', poll);
    };
  }, [connected, silentRefresh]);

  useEffect(() => {
    const { dispatch, chatId, query, afterPage } = loader;
    const onChanged = (event: Event) => {
      if (!timelineChangeConcerns((event as CustomEvent).detail, chatId)) return;
      void dispatch(loadInitial({ chatId, query, forceSnapshot: true })).then((action) => {
        if (loadInitial.fulfilled.match(action)) afterPage(action.payload);
      });
    };
    window.addEventListener(TIMELINE_EVENTS.timelineChanged, onChanged);
    return () => window.removeEventListener(TIMELINE_EVENTS.timelineChanged, onChanged);
  }, [loader]);

  const retryCachedSync = useCallback(() => void silentRefresh(true), [silentRefresh]);

  return { hasKnownHeadMismatch, retryCachedSync };
}
