// Opening the view: the first page, then the first unread message centred, or the bottom. A jump the chat window
// asked for meanwhile wins over both.
import { useLayoutEffect, useRef, useState } from 'react';
import type { TimelineView } from '../../store/chatMessagesSlice';
import { loadInitial, recoverInlineTargets } from '../../store/chatMessagesSlice';
import type { ChatScrollValue } from '../ChatScroll';
import { loadAroundMessage } from './aroundLoad';
import { useLatest, type Latest } from './liveRefs';
import { firstUnreadAnchorOf, type FirstUnreadAnchor } from './timelineModel';
import { frames, nextFrame, sleep } from './timelineWaits';
import type { SyncPhase } from './useSilentRefresh';
import type { StickToBottom } from './useStickToBottom';
import type { TimelineLoader } from './useTimelineLoader';

const POSITION_DELAY_MS = 100;

interface OpenViewTools {
  loader: TimelineLoader;
  viewNow: Latest<TimelineView | undefined>;
  scroll: ChatScrollValue;
  stick: StickToBottom;
  reveal: (chatMessageId: number) => boolean;
  centre: (chatMessageId: number, behavior?: ScrollBehavior) => boolean;
  setSyncPhase: (phase: SyncPhase) => void;
  setAnchor: (anchor: FirstUnreadAnchor | null) => void;
  setFirstUnreadJumping: (jumping: boolean) => void;
}

/** Whether the first answer has come (`loadedOnce`) and the view has been positioned (`positioned`). */
export function useOpenView(tools: OpenViewTools) {
  const [loadedOnce, setLoadedOnce] = useState(false);
  const positioned = useRef(false);
  // The view is opened once (the list is keyed by the view id): the tools are those of the render that opened it,
  // the view and the scroll requests are read as they are when the answer comes.
  const opening = useLatest(tools);
  const scrollNow = useLatest(tools.scroll);

  // A layout effect: the first page is asked for in the commit that mounts the list, not a task later.
  useLayoutEffect(() => {
    const { loader, viewNow, stick, reveal, centre, setSyncPhase, setAnchor, setFirstUnreadJumping } = opening.current;
    const { dispatch, chatId, query, filtered, afterPage } = loader;
    let cancelled = false;
    const timers: ReturnType<typeof setTimeout>[] = [];
    if (!filtered && viewNow.current?.ids.length) setSyncPhase('syncing');
    const request = dispatch(loadInitial({ chatId, query }));
    void request.then(async (action) => {
      if (cancelled) return;
      setLoadedOnce(true);
      if (!loadInitial.fulfilled.match(action)) {
        if (!action.meta.condition && action.payload !== 'aborted') {
          setSyncPhase(viewNow.current?.ids.length ? 'failed' : 'idle');
        } else setSyncPhase('idle');
        // Whatever the view holds (cached messages, another caller's page) is shown from the bottom.
        positioned.current = true;
        requestAnimationFrame(() => !cancelled && stick.scrollToBottom('instant'));
        return;
      }
      setSyncPhase('idle');
      afterPage(action.payload);
      void dispatch(recoverInlineTargets({ chatId, inlineMessageId: undefined }));
      const built = filtered ? null : firstUnreadAnchorOf(chatId, action.payload.readState);
      setAnchor(built);
      const position = async () => {
        if (cancelled) return;
        positioned.current = true;
        if (scrollNow.current.scrollRequest && scrollNow.current.scrollRequestStatus?.state === 'requested') return;
        const target = built?.anchorChatMessageId ?? 0;
        if (!target) {
          stick.scrollToBottom('instant');
          return;
        }
        if (reveal(target)) await frames(2);
        if (cancelled || centre(target, 'instant')) return;
        setFirstUnreadJumping(true);
        await loadAroundMessage(loader, target, () => !cancelled);
        if (cancelled) return;
        for (const wait of [80, 60, 60, 60, 60]) {
          await sleep(wait);
          if (cancelled) return;
          reveal(target);
          await nextFrame();
          if (centre(target, 'instant')) break;
        }
        setFirstUnreadJumping(false);
      };
      timers.push(setTimeout(() => void position(), POSITION_DELAY_MS));
    });
    return () => {
      cancelled = true;
      request.abort();
      for (const timer of timers) clearTimeout(timer);
    };
  }, [opening, scrollNow]);

  return { loadedOnce, positioned };
}
