// The timeline of one view (chat and filter): what to load and when, the render window, the reader's position,
// the unread anchor and counter, background re-synchronisation and the scroll requests of the chat window.
// The list mounts once per view (its key is the view id), so every piece of local state belongs to one view.
import {
  startTransition,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type RefObject,
} from 'react';
import { shallowEqual } from 'react-redux';
import { messageDelete } from '../../api/chatApi';
import { asRecord, type AnyRecord } from '../../api/records';
import { isSameSession } from '../../api/sessionKeys';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import {
  loadAround,
  loadInitial,
  loadMore,
  loadNewer,
  recoverInlineTargets,
  removeMessageLocal,
  isEmptyFilter,
  type ViewQuery,
} from '../../store/chatMessagesSlice';
import { clearStreamForChat } from '../../store/chatStreamSlice';
import { frameBus } from '../../store/frameBus';
import { saveMessageSnapshot } from '../../store/messageCache';
import { getMyPersonId } from '../../api/person';
import { useChatScroll, type ScrollRequest } from '../ChatScroll';
import {
  TAIL_WINDOW,
  chatMessageIdOf,
  growAbove,
  firstUnreadAnchorOf,
  growWindowDown,
  growWindowUp,
  isOwnMessage,
  messageKey,
  revealIndex,
  unreadBelowCount,
  windowRange,
  type FirstUnreadAnchor,
  type TimelineMessage,
  type WindowKeys,
} from './timelineModel';
import { messagesOf, selectDraftRecords, selectStream, selectView } from './timelineStore';
import { useStickToBottom } from './useStickToBottom';
import { useViewportSnapshot } from './useViewportSnapshot';

export type SyncPhase = 'idle' | 'syncing' | 'failed';

export const TIMELINE_EVENTS = {
  unreadSeen: 'dezavu:unread-message-seen',
  timelineChanged: 'qz:chat:timeline-changed',
} as const;

const POLL_FIRST_MS = 500;
const POLL_EVERY_MS = 4000;
const HEAD_MISMATCH_DELAY_MS = 80;
const RECONNECT_REFRESH_MS = 200;
const SNAPSHOT_IDLE_MS = 2500;
const POSITION_DELAY_MS = 100;
const VERIFY_WAITS = [90, 140, 200, 280, 380, 520, 700, 900];
const AROUND_TRIES = [0, 80, 120, 180, 260, 360, 500];
const OLDER_PAGES_FOR_JUMP = 6;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
const frames = async (count: number) => {
  for (let index = 0; index < count; index += 1) await nextFrame();
};

/** Whether an element is centred in its scroll container, as a finished jump should leave it. */
export function isCentred(element: HTMLElement, container: HTMLElement): boolean {
  const rect = element.getBoundingClientRect();
  const box = container.getBoundingClientRect();
  if (rect.height <= 0 && rect.width <= 0) return false;
  const overlap = Math.min(rect.bottom, box.bottom) - Math.max(rect.top, box.top);
  if (overlap <= 2) return false;
  const atTop = container.scrollTop <= 2;
  const atBottom = container.scrollHeight - container.scrollTop - container.clientHeight <= 2;
  if ((atTop || atBottom) && rect.top >= box.top - 2 && rect.bottom <= box.bottom + 2) return true;
  const centre = rect.top + rect.height / 2;
  const boxCentre = box.top + box.height / 2;
  return Math.abs(centre - boxCentre) <= Math.max(80, box.height * 0.28);
}

function rawMessagesOf(payload: unknown): unknown[] {
  const list = asRecord(payload)?.rawList;
  return Array.isArray(list) ? list : [];
}

function lastPositiveChatId(messages: readonly TimelineMessage[]): number {
  for (let index = messages.length - 1; index >= 0; index -= 1) {
    const id = chatMessageIdOf(messages[index]);
    if (id) return id;
  }
  return 0;
}

interface Options {
  chatId: string;
  query: ViewQuery;
  containerRef: RefObject<HTMLDivElement | null>;
  canvasRef: RefObject<HTMLDivElement | null>;
  topSentinelRef: RefObject<HTMLDivElement | null>;
  bottomSentinelRef: RefObject<HTMLDivElement | null>;
  ingestTags: (messages: readonly unknown[]) => void;
}

export function useMessageTimeline({
  chatId,
  query,
  containerRef,
  canvasRef,
  topSentinelRef,
  bottomSentinelRef,
  ingestTags,
}: Options) {
  const dispatch = useAppDispatch();
  const scroll = useChatScroll();
  const filtered = !isEmptyFilter(query);

  const view = useAppSelector((state) => selectView(state, chatId, query));
  const entities = useAppSelector((state) => state.chatMessages.entities);
  const messages = messagesOf(view, entities);
  const stream = useAppSelector((state) => selectStream(state, chatId));
  const draftRecords = useAppSelector((state) => selectDraftRecords(state, chatId), shallowEqual);
  const connected = useAppSelector((state) => state.wsEvents.connected);
  const headId = useAppSelector((state) => {
    const chat = state.chat as { chatId?: string; activeChatMeta?: AnyRecord | null };
    if (!chat.chatId || !isSameSession(chat.chatId, chatId)) return 0;
    return chatMessageIdOf({ chat_message_id: chat.activeChatMeta?.last_chat_message_id });
  });
  const realtimeCursor = useAppSelector((state) => state.wsEvents.realtimeCursorBySession[chatId] ?? 0);

  const keys = useMemo(() => messages.map((message) => messageKey(message)), [messages]);
  const [windowKeys, setWindowKeys] = useState<WindowKeys>(TAIL_WINDOW);
  const range = windowRange(keys, windowKeys);
  const atTail = range.end >= keys.length;

  const [anchor, setAnchor] = useState<FirstUnreadAnchor | null>(null);
  const [consumed, setConsumed] = useState<ReadonlySet<number>>(() => new Set());
  const [below, setBelow] = useState<ReadonlySet<number>>(() => new Set());
  const [syncPhase, setSyncPhase] = useState<SyncPhase>('idle');
  const [isNewMessage, setIsNewMessage] = useState(false);
  const [bottomVisible, setBottomVisible] = useState(true);
  const [firstUnreadJumping, setFirstUnreadJumping] = useState(false);
  const [loadedOnce, setLoadedOnce] = useState(false);

  const stick = useStickToBottom(containerRef, canvasRef, atTail && !view?.hasMoreNewer);
  const viewport = useViewportSnapshot(chatId, containerRef, scroll.reportViewportSnapshot);

  // Live values for callbacks that outlive a render.
  const live = useRef({ view, messages, keys, windowKeys, range, anchor, atBottom: true, scroll });
  live.current = {
    view,
    messages,
    keys,
    windowKeys,
    range,
    anchor,
    atBottom: bottomVisible && atTail,
    scroll,
  };
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  const setWindow = useCallback((next: WindowKeys | null) => {
    if (!next) return false;
    setWindowKeys((current) => (current.start === next.start && current.end === next.end ? current : next));
    return true;
  }, []);
  /** Growth at an edge the reader scrolls towards: rendered in slices, so that scrolling stays smooth. */
  const growWindow = useCallback((next: WindowKeys | null) => {
    if (!next) return false;
    startTransition(() => {
      setWindowKeys((current) =>
        current.start === next.start && current.end === next.end && current.grow === next.grow ? current : next,
      );
    });
    return true;
  }, []);

  // ---- centring and revealing ----------------------------------------------------------------------------------

  const elementFor = useCallback(
    (chatMessageId: number | null, messageId?: number) => {
      const container = containerRef.current;
      if (!container) return null;
      if (chatMessageId && chatMessageId > 0)
        return container.querySelector<HTMLElement>(`[data-chat-message-id="${chatMessageId}"]`);
      if (messageId !== undefined) return container.querySelector<HTMLElement>(`[data-message-id="${messageId}"]`);
      return null;
    },
    [containerRef],
  );

  const centre = useCallback(
    (chatMessageId: number, behavior: ScrollBehavior = 'smooth') => {
      const element = elementFor(chatMessageId);
      if (!element) return false;
      stick.release();
      element.scrollIntoView({ block: 'center', behavior });
      if (behavior !== 'smooth') stick.captureScrollPosition();
      return true;
    },
    [elementFor, stick],
  );

  /** Grows the window so that a loaded chat message shows; whether it grew. */
  const reveal = useCallback(
    (chatMessageId: number) => {
      const { messages: list, keys: listKeys, windowKeys: current } = live.current;
      const index = list.findIndex((message) => chatMessageIdOf(message) === chatMessageId);
      return setWindow(revealIndex(listKeys, current, index));
    },
    [setWindow],
  );

  // ---- loading --------------------------------------------------------------------------------------------------

  const afterPage = useCallback(
    (payload: unknown) => {
      ingestTags(rawMessagesOf(payload));
    },
    [ingestTags],
  );

  const refreshing = useRef(false);
  const silentRefresh = useCallback(
    async (show: boolean) => {
      if (refreshing.current) return;
      refreshing.current = true;
      const hasIds = Boolean(live.current.view?.ids.length);
      if (show && hasIds) setSyncPhase('syncing');
      try {
        const action = await dispatch(loadInitial({ chatId, query }));
        if (!alive.current) return;
        if (loadInitial.fulfilled.match(action)) {
          afterPage(action.payload);
          void dispatch(recoverInlineTargets({ chatId, inlineMessageId: undefined }));
          if (show) setSyncPhase('idle');
        } else if (show && !action.meta.condition && action.payload !== 'aborted') {
          setSyncPhase(live.current.view?.ids.length ? 'failed' : 'idle');
        }
      } finally {
        refreshing.current = false;
      }
    },
    [dispatch, chatId, query, afterPage],
  );

  // Opening the view: the first page, then the first unread message or the bottom.
  const positioned = useRef(false);
  useEffect(() => {
    let cancelled = false;
    const timers: ReturnType<typeof setTimeout>[] = [];
    if (!filtered && live.current.view?.ids.length) setSyncPhase('syncing');
    const request = dispatch(loadInitial({ chatId, query }));
    void request.then(async (action) => {
      if (cancelled) return;
      setLoadedOnce(true);
      if (!loadInitial.fulfilled.match(action)) {
        if (!action.meta.condition && action.payload !== 'aborted') {
          setSyncPhase(live.current.view?.ids.length ? 'failed' : 'idle');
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
        if (live.current.scroll.scrollRequest && live.current.scroll.scrollRequestStatus?.state === 'requested') return;
        const target = built?.anchorChatMessageId ?? 0;
        if (!target) {
          stick.scrollToBottom('instant');
          return;
        }
        if (reveal(target)) await frames(2);
        if (cancelled || centre(target, 'instant')) return;
        setFirstUnreadJumping(true);
        const around = await dispatch(
          loadAround({ chatId, aroundChatMessageId: target, before: 20, after: 40, query }),
        );
        if (cancelled) return;
        if (loadAround.fulfilled.match(around)) afterPage(around.payload);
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
    // Once per view: the list is keyed by the view id.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // ---- top and bottom sentinels ---------------------------------------------------------------------------------

  const loadingOlder = useRef(false);
  const onTopVisible = useCallback(async () => {
    const current = live.current;
    if (!current.view || !positioned.current) return;
    if (current.range.start > 0) {
      growWindow(growWindowUp(current.keys, current.windowKeys));
      return;
    }
    if (!current.view.hasMore || current.view.status === 'loading' || current.view.status === 'loadingMore') return;
    if (loadingOlder.current) return;
    loadingOlder.current = true;
    const firstKey = current.keys[current.range.start] ?? '';
    try {
      const action = await dispatch(loadMore({ chatId, query }));
      if (!alive.current) return;
      if (loadMore.fulfilled.match(action)) {
        afterPage(action.payload);
        // Show the older page: a step above the message that was first.
        startTransition(() => setWindowKeys((window) => growAbove(window, firstKey)));
      }
    } finally {
      loadingOlder.current = false;
    }
  }, [dispatch, chatId, query, afterPage, growWindow]);

  const onBottomVisible = useCallback(() => {
    const current = live.current;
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
  }, [dispatch, chatId, query, afterPage, growWindow]);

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
      if (live.current.range.end < live.current.keys.length && sentinelIsVisible(bottomSentinelRef.current, 0, 160))
        onBottomVisible();
    });
    return () => cancelAnimationFrame(frame);
  }, [
    range.start,
    range.end,
    keys.length,
    view?.status,
    sentinelIsVisible,
    onTopVisible,
    onBottomVisible,
    topSentinelRef,
    bottomSentinelRef,
  ]);

  const atBottom = bottomVisible && atTail;

  // ---- new messages ---------------------------------------------------------------------------------------------

  const lastKey = keys.length ? keys[keys.length - 1] : '';
  const seenLastKey = useRef<string | null>(null);
  useEffect(() => {
    if (seenLastKey.current === null || !lastKey) {
      if (lastKey) seenLastKey.current = lastKey;
      return;
    }
    if (seenLastKey.current === lastKey) return;
    seenLastKey.current = lastKey;
    const last = messages[messages.length - 1];
    if (isOwnMessage(last)) {
      setAnchor(null);
      setConsumed(new Set());
      setBelow(new Set());
      setIsNewMessage(false);
      setWindow(TAIL_WINDOW);
      requestAnimationFrame(() => alive.current && stick.scrollToBottom('instant'));
      return;
    }
    if (!live.current.atBottom) {
      const id = chatMessageIdOf(last);
      const comment = last.is_comment === 1 || last.is_comment === '1' || last.is_comment === true;
      if (id && last.type !== 'suggested' && !comment) setBelow((set) => new Set(set).add(id));
      setIsNewMessage(true);
      return;
    }
    setIsNewMessage(false);
    requestAnimationFrame(() => alive.current && stick.scrollToBottom('smooth'));
  }, [lastKey, messages, setWindow, stick]);

  const liveTailKey = `${draftRecords.length}|${draftRecords.reduce(
    (latest, draft) => Math.max(latest, Number(draft.updatedAt) || 0),
    0,
  )}|${stream ? String(stream.updatedAt) : ''}`;
  useEffect(() => {
    if (liveTailKey === '0|0|' || !live.current.atBottom) return;
    requestAnimationFrame(() => alive.current && stick.scrollToBottom('smooth'));
  }, [liveTailKey, stick]);

  // At the bottom everything has been seen.
  useEffect(() => {
    if (!atBottom || !positioned.current) return;
    setAnchor((current) => (current && !current.consumedAll ? { ...current, consumedAll: true } : current));
    setBelow((set) => (set.size ? new Set() : set));
  }, [atBottom, lastKey]);

  useEffect(() => {
    const onSeen = (event: Event) => {
      const detail = asRecord((event as CustomEvent).detail);
      if (!detail || !isSameSession(detail.session_id, chatId)) return;
      const id = chatMessageIdOf(detail);
      if (!id) return;
      setConsumed((set) => (set.has(id) ? set : new Set(set).add(id)));
      setBelow((set) => {
        if (!set.has(id)) return set;
        const next = new Set(set);
        next.delete(id);
        return next;
      });
    };
    window.addEventListener(TIMELINE_EVENTS.unreadSeen, onSeen);
    return () => window.removeEventListener(TIMELINE_EVENTS.unreadSeen, onSeen);
  }, [chatId]);

  const firstUnreadChatMessageId = !filtered && anchor ? anchor.anchorChatMessageId : 0;
  const hasFirstUnread =
    firstUnreadChatMessageId > 0 && !consumed.has(firstUnreadChatMessageId) && !anchor?.consumedAll;
  const unreadBelow = unreadBelowCount(anchor, consumed, below, filtered);

  const handleScrollFirstUnread = useCallback(async () => {
    const target = live.current.anchor?.anchorChatMessageId ?? 0;
    if (firstUnreadJumping || !target || !hasFirstUnread) return;
    if (centre(target)) return;
    if (reveal(target)) {
      await frames(2);
      if (alive.current) centre(target);
      return;
    }
    setFirstUnreadJumping(true);
    try {
      const action = await dispatch(loadAround({ chatId, aroundChatMessageId: target, before: 20, after: 40, query }));
      if (loadAround.fulfilled.match(action)) afterPage(action.payload);
      await sleep(80);
      if (!alive.current) return;
      if (reveal(target)) await frames(2);
      if (alive.current) centre(target);
    } finally {
      if (alive.current) setFirstUnreadJumping(false);
    }
  }, [firstUnreadJumping, hasFirstUnread, centre, reveal, dispatch, chatId, query, afterPage]);

  const handleScrollBottom = useCallback(async () => {
    setAnchor((current) => (current ? { ...current, consumedAll: true } : current));
    setBelow(new Set());
    setIsNewMessage(false);
    setWindow(TAIL_WINDOW);
    if (live.current.view?.hasMoreNewer) {
      const action = await dispatch(loadInitial({ chatId, query, resetToHead: true, forceSnapshot: true }));
      if (!alive.current || !loadInitial.fulfilled.match(action)) return;
      afterPage(action.payload);
      await nextFrame();
      stick.scrollToBottom('instant');
      return;
    }
    await nextFrame();
    if (alive.current) stick.scrollToBottom('instant');
  }, [dispatch, chatId, query, afterPage, setWindow, stick]);

  // ---- scroll requests of the chat window -----------------------------------------------------------------------

  const showSkeletonGate = !loadedOnce && !view?.updatedAt;
  const requestReady = Boolean(view?.updatedAt) && !showSkeletonGate;
  const servedNonce = useRef(0);
  useEffect(() => {
    const request: ScrollRequest | null = scroll.scrollRequest;
    if (!request || !requestReady || servedNonce.current === request.nonce) return;
    servedNonce.current = request.nonce;
    let cancelled = false;
    let completed = false;
    const complete = (state: 'resolved' | 'failed') => {
      if (completed || cancelled) return;
      completed = true;
      scroll.completeScrollRequest(request.nonce, state);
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
        const action = await dispatch(
          loadAround({ chatId, aroundChatMessageId: chatMessageId, before: 20, after: 40, query }),
        );
        if (cancelled) return;
        if (loadAround.fulfilled.match(action)) afterPage(action.payload);
        await frames(2);
        if (cancelled) return;
        if (reveal(chatMessageId)) await frames(2);
        for (const wait of AROUND_TRIES) {
          await sleep(wait);
          if (cancelled || tryFind()) return;
        }
      }
      for (let page = 0; page < OLDER_PAGES_FOR_JUMP; page += 1) {
        const current = live.current.view;
        if (!current || !current.hasMore || current.status === 'loading' || current.status === 'loadingMore') break;
        const firstKey = live.current.keys[live.current.range.start] ?? '';
        const action = await dispatch(loadMore({ chatId, query }));
        if (cancelled) return;
        if (!loadMore.fulfilled.match(action)) break;
        afterPage(action.payload);
        setWindowKeys((window) => growAbove(window, firstKey));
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
    // A request is served once; later renders must not restart it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [scroll.scrollRequest?.nonce, requestReady]);

  // ---- background synchronisation -------------------------------------------------------------------------------

  const lastLoadedChatId = lastPositiveChatId(messages);
  const hasKnownHeadMismatch =
    !filtered &&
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
    const onChanged = (event: Event) => {
      const detail = asRecord((event as CustomEvent).detail);
      const target = detail?.sessionId;
      if (target !== undefined && target !== null && target !== '' && !isSameSession(target, chatId)) return;
      void dispatch(loadInitial({ chatId, query, forceSnapshot: true })).then((action) => {
        if (loadInitial.fulfilled.match(action)) afterPage(action.payload);
      });
    };
    window.addEventListener(TIMELINE_EVENTS.timelineChanged, onChanged);
    return () => window.removeEventListener(TIMELINE_EVENTS.timelineChanged, onChanged);
  }, [dispatch, chatId, query, afterPage]);

  const retryCachedSync = useCallback(() => void silentRefresh(true), [silentRefresh]);

  // The chat's head goes to the message cache once the view has settled.
  useEffect(() => {
    if (filtered || !view || !view.ids.length || view.hasMoreNewer || view.status === 'loading') return;
    const timer = setTimeout(() => {
      const current = live.current.view;
      if (!current) return;
      void saveMessageSnapshot({
        sessionId: chatId,
        messages: live.current.messages as never,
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
  }, [filtered, view, chatId, realtimeCursor]);

  // Tags of live messages of this chat.
  useEffect(
    () =>
      frameBus.subscribe((frame) => {
        const message = asRecord(frame.message) ?? asRecord(asRecord(frame.data)?.message);
        if (!message) return;
        const session = message.session_id ?? message.session ?? frame.session_id ?? frame.session;
        if (!isSameSession(session, chatId)) return;
        if (message.from !== undefined || Array.isArray(message.tags)) ingestTags([message]);
      }),
    [chatId, ingestTags],
  );

  // ---- deleting -------------------------------------------------------------------------------------------------

  const removeMessage = useCallback(
    async (messageId: number): Promise<boolean> => {
      try {
        const answer = asRecord(
          await messageDelete({ session_id: chatId, message_id: messageId }, { suppressErrorAlert: true } as never),
        );
        if (!(answer?.success === true || answer?.success === 'ok' || answer?.status === 'ok')) return false;
        dispatch(removeMessageLocal({ chatId, messageId }));
        const streamed = asRecord(live.current.view && stream ? stream.message : null);
        if (streamed && Number(streamed.id) === messageId) dispatch(clearStreamForChat({ chatId }));
        return true;
      } catch {
        return false;
      }
    },
    [chatId, dispatch, stream],
  );

  // Rows changed: observe the rendered messages.
  useLayoutEffect(() => {
    viewport.sync();
  }, [viewport, range.start, range.end, messages, draftRecords, stream]);

  const status = view?.status ?? 'idle';
  const isBackgroundSyncing = !filtered && messages.length > 0 && syncPhase === 'syncing';
  const hasCachedSyncError = !filtered && messages.length > 0 && syncPhase === 'failed';

  return {
    chatId,
    view,
    messages,
    keys,
    range,
    rendered: messages.slice(range.start, range.end),
    isLoadingMessages: status === 'loading' || status === 'loadingMore',
    isBackgroundSyncing,
    hasKnownHeadMismatch,
    hasCachedSyncError,
    syncPhase,
    retryCachedSync,
    hasMore: Boolean(view?.hasMore),
    streamMessage: stream,
    draftRecords,
    isScrollToBottomVisible: !atBottom,
    handleScrollBottom,
    isNewMessage,
    readState: view?.readState,
    hasFirstUnread,
    firstUnreadChatMessageId,
    unreadBelowCount: unreadBelow,
    firstUnreadJumping,
    handleScrollFirstUnread,
    removeMessage,
    filtered,
  };
}
