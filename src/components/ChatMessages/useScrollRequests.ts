// The jumps the chat window asks for (search, pins, replies, links): each request is served once, by its nonce,
// once the view has an answer. A rendered message is centred and checked until it stays centred; one that is not
// rendered is revealed, loaded around, or searched for in older pages. The request is completed either way.
import { useEffect, useRef, type RefObject } from 'react';
import type { TimelineView } from '../../store/chatMessagesSlice';
import { loadMore } from '../../store/chatMessagesSlice';
import type { ScrollRequest } from '../ChatScroll';
import { loadAroundMessage } from './aroundLoad';
import { useLatest, type Latest } from './liveRefs';
import { frames, nextFrame, sleep } from './timelineWaits';
import { isCentred } from './useCentring';
import type { RenderWindow } from './useRenderWindow';
import type { StickToBottom } from './useStickToBottom';
import type { TimelineLoader } from './useTimelineLoader';
import type { ViewportTracker } from './useViewportSnapshot';

const VERIFY_WAITS = [90, 140, 200, 280, 380, 520, 700, 900];
const AROUND_TRIES = [0, 80, 120, 180, 260, 360, 500];
const OLDER_PAGES_FOR_JUMP = 6;

interface JumpTools {
  loader: TimelineLoader;
  viewNow: Latest<TimelineView | undefined>;
  renderWindow: RenderWindow;
  containerRef: RefObject<HTMLDivElement | null>;
  elementFor: (chatMessageId: number | null, messageId?: number) => HTMLElement | null;
  viewport: ViewportTracker;
  stick: StickToBottom;
  complete: (nonce: number, state: 'resolved' | 'failed') => void;
}

/** Serves one request; answers the function that cancels it. */
function serveScrollRequest(request: ScrollRequest, tools: JumpTools): () => void {
  const { loader, viewNow, renderWindow, containerRef, elementFor, viewport, stick } = tools;
  const { dispatch, chatId, query, afterPage } = loader;
  const { reveal, showAbove, now } = renderWindow;
  let cancelled = false;
  let completed = false;
  const complete = (state: 'resolved' | 'failed') => {
    if (completed || cancelled) return;
    completed = true;
    tools.complete(request.nonce, state);
  };
  const chatMessageId = request.chatMessageId && request.chatMessageId > 0 ? request.chatMessageId : null;
  const find = () => elementFor(chatMessageId, chatMessageId ? undefined : request.messageId);
  let found = false;
  const jumpTo = async (element: HTMLElement) => {
    found = true;
    viewport.markProgrammaticScroll(request.nonce);
    stick.release(3000);
    const behavior = request.behavior === 'instant' || request.behavior === 'auto' ? 'instant' : 'smooth';
    element.scrollIntoView({ block: 'center', behavior });
    if (behavior === 'instant') stick.captureScrollPosition();
    viewport.schedule();
    for (let index = 0; index < VERIFY_WAITS.length; index += 1) {
      await sleep(VERIFY_WAITS[index]);
      if (cancelled) return;
      viewport.schedule();
      const container = containerRef.current;
      const current = find() ?? element;
      const ok = Boolean(container && current.isConnected && isCentred(current, container));
      if (ok) {
        complete('resolved');
        viewport.schedule();
        return;
      }
    }
    complete('failed');
  };
  const tryFind = () => {
    if (found || cancelled) return found;
    const element = find();
    if (element) void jumpTo(element);
    return Boolean(element);
  };
  const fallback = async () => {
    if (chatMessageId) {
      if (reveal(chatMessageId)) {
        await frames(2);
        if (cancelled || tryFind()) return;
      }
      await loadAroundMessage(loader, chatMessageId, () => !cancelled);
      if (cancelled) return;
      await frames(2);
      if (cancelled) return;
      if (reveal(chatMessageId)) await frames(2);
      for (const wait of AROUND_TRIES) {
        await sleep(wait);
        if (cancelled || tryFind()) return;
      }
    }
    for (let page = 0; page < OLDER_PAGES_FOR_JUMP; page += 1) {
      const current = viewNow.current;
      if (!current || !current.hasMore || current.status === 'loading' || current.status === 'loadingMore') break;
      const firstKey = now.current.keys[now.current.range.start] ?? '';
      const action = await dispatch(loadMore({ chatId, query }));
      if (cancelled) return;
      if (!loadMore.fulfilled.match(action)) break;
      afterPage(action.payload);
      showAbove(firstKey);
      await nextFrame();
      if (chatMessageId) reveal(chatMessageId);
      await sleep(60);
      if (cancelled || tryFind()) return;
    }
    complete('failed');
  };
  const timers: ReturnType<typeof setTimeout>[] = [];
  if (!tryFind()) {
    timers.push(setTimeout(tryFind, 50));
    timers.push(setTimeout(tryFind, 160));
    timers.push(
      setTimeout(() => {
        if (!tryFind()) void fallback();
      }, 220),
    );
  }
  return () => {
    cancelled = true;
    for (const timer of timers) clearTimeout(timer);
  };
}

/**
 * Serves the chat window's current request once `ready` (the view has an answer). A request runs with the tools of
 * the render that started it; a later render does not restart it.
 */
export function useScrollRequests(request: ScrollRequest | null, ready: boolean, tools: JumpTools): void {
  const served = useRef(0);
  const toolsNow = useLatest(tools);
  useEffect(() => {
    if (!request || !ready || served.current === request.nonce) return;
    served.current = request.nonce;
    return serveScrollRequest(request, toolsNow.current);
  }, [request, ready, toolsNow]);
}
