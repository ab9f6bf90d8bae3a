// Jump contract between the tools that point at a message (search, pins, links) and the timeline that scrolls to it.
// One provider per open chat window; the timeline completes every request by its nonce and reports what it shows.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useAppSelector } from '../../store/hooks';
import { toast } from '../../tolvane/ui';
import { currentChatRoute, isUrlStateEnabled } from '../../routes';

export type HighlightKind = 'default' | 'pin';
export type ScrollRequestState = 'requested' | 'resolved' | 'failed';

export interface ScrollRequest {
  messageId: number;
  behavior: ScrollBehavior;
  chatMessageId: number | null;
  highlightKind: HighlightKind;
  nonce: number;
}

export interface ScrollRequestStatus {
  nonce: number;
  messageId: number;
  chatMessageId: number | null;
  highlightKind: HighlightKind;
  state: ScrollRequestState;
  updatedAt: number;
}

export interface ViewportSnapshot {
  sessionId: string;
  anchorChatMessageId: number;
  minVisibleChatMessageId: number;
  maxVisibleChatMessageId: number;
  direction: 'up' | 'down' | 'idle';
  source: 'programmatic' | 'user';
  requestNonce: number | null;
  updatedAt: number;
}

export interface MatchRange {
  start: number;
  length: number;
}

export interface SearchMatchMeta {
  matchTypes: string[];
  matchRanges: MatchRange[];
}

export interface SearchHighlight {
  query: string;
  filter: string;
  resultMessageIds: number[];
  resultMetaByMessageId: Record<number, SearchMatchMeta>;
  activeMessageId: number | null;
}

export interface ScrollOptions {
  behavior?: ScrollBehavior;
  highlightKind?: HighlightKind;
}

export interface ChatScrollValue {
  scrollRequest: ScrollRequest | null;
  scrollRequestStatus: ScrollRequestStatus | null;
  highlightedMessageId: number | null;
  highlightedMessageKind: HighlightKind;
  searchHighlight: SearchHighlight;
  scrollToMessage: (messageId: unknown, chatMessageId?: unknown, options?: ScrollOptions) => number | null;
  completeScrollRequest: (nonce: unknown, state: 'resolved' | 'failed') => void;
  reportViewportSnapshot: (snapshot: Partial<ViewportSnapshot>) => void;
  setSearchHighlight: (highlight: Partial<SearchHighlight>) => void;
  clearSearchHighlight: () => void;
}

export interface ChatScrollViewportValue {
  viewportSnapshot: ViewportSnapshot;
  reportViewportSnapshot: (snapshot: Partial<ViewportSnapshot>) => void;
}

export const SCROLL_TO_MESSAGE_EVENT = 'dezavu:message:scroll-to';
export const JUMP_FAILED_TEXT = 'Не удалось перейти к сообщению';
export const JUMP_MISSING_TEXT = 'Сообщение недоступно или не найдено в этой переписке';

const HIGHLIGHT_MS: Record<HighlightKind, number> = { pin: 2600, default: 2200 };

export const EMPTY_VIEWPORT: ViewportSnapshot = {
  sessionId: '',
  anchorChatMessageId: 0,
  minVisibleChatMessageId: 0,
  maxVisibleChatMessageId: 0,
  direction: 'idle',
  source: 'user',
  requestNonce: null,
  updatedAt: 0,
};

export const EMPTY_SEARCH_HIGHLIGHT: SearchHighlight = {
  query: '',
  filter: 'all',
  resultMessageIds: [],
  resultMetaByMessageId: {},
  activeMessageId: null,
};

const ScrollContext = createContext<ChatScrollValue | null>(null);
const ViewportContext = createContext<ChatScrollViewportValue | null>(null);

const positive = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value > 0;
const idOf = (value: unknown): number => (positive(value) ? Math.trunc(value) : 0);

let nonceCounter = 0;
export function nextScrollNonce(now = Date.now()): number {
  nonceCounter = (nonceCounter + 1) % 1000;
  return now * 1000 + nonceCounter;
}

export function normaliseViewport(snapshot: Partial<ViewportSnapshot>, now = Date.now()): ViewportSnapshot {
  return {
    sessionId: typeof snapshot.sessionId === 'string' ? snapshot.sessionId : '',
    anchorChatMessageId: idOf(snapshot.anchorChatMessageId),
    minVisibleChatMessageId: idOf(snapshot.minVisibleChatMessageId),
    maxVisibleChatMessageId: idOf(snapshot.maxVisibleChatMessageId),
    direction: snapshot.direction === 'up' || snapshot.direction === 'down' ? snapshot.direction : 'idle',
    source: snapshot.source === 'programmatic' ? 'programmatic' : 'user',
    requestNonce: positive(snapshot.requestNonce) ? snapshot.requestNonce : null,
    updatedAt: positive(snapshot.updatedAt) ? snapshot.updatedAt : now,
  };
}

export function sameViewport(a: ViewportSnapshot, b: ViewportSnapshot): boolean {
  return (
    a.sessionId === b.sessionId &&
    a.anchorChatMessageId === b.anchorChatMessageId &&
    a.minVisibleChatMessageId === b.minVisibleChatMessageId &&
    a.maxVisibleChatMessageId === b.maxVisibleChatMessageId &&
    a.direction === b.direction &&
    a.source === b.source &&
    a.requestNonce === b.requestNonce
  );
}

function cleanMeta(value: unknown): SearchMatchMeta | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const raw = value as { matchTypes?: unknown; matchRanges?: unknown };
  const matchTypes = Array.isArray(raw.matchTypes)
    ? raw.matchTypes.filter((t): t is string => typeof t === 'string')
    : [];
  const matchRanges = Array.isArray(raw.matchRanges)
    ? raw.matchRanges.flatMap((r: unknown) => {
        const range = r as Partial<MatchRange> | null;
        if (!range || typeof range !== 'object') return [];
        const { start, length } = range;
        if (typeof start !== 'number' || !Number.isFinite(start) || start < 0) return [];
        if (!positive(length)) return [];
        return [{ start, length }];
      })
    : [];
  return { matchTypes, matchRanges };
}

export function mergeSearchHighlight(current: SearchHighlight, patch: Partial<SearchHighlight>): SearchHighlight {
  const next: SearchHighlight = { ...current };
  if (typeof patch.query === 'string') next.query = patch.query;
  if (typeof patch.filter === 'string') next.filter = patch.filter;
  if (Array.isArray(patch.resultMessageIds)) next.resultMessageIds = patch.resultMessageIds.filter(positive);
  if (patch.resultMetaByMessageId && typeof patch.resultMetaByMessageId === 'object') {
    const meta: Record<number, SearchMatchMeta> = {};
    for (const [key, value] of Object.entries(patch.resultMetaByMessageId)) {
      const id = Number(key);
      const clean = positive(id) ? cleanMeta(value) : null;
      if (clean) meta[id] = clean;
    }
    next.resultMetaByMessageId = meta;
  }
  if ('activeMessageId' in patch) next.activeMessageId = positive(patch.activeMessageId) ? patch.activeMessageId : null;
  return next;
}

interface RememberedJump {
  nonce: number;
  chatId: string;
}

export function ChatScrollProvider({ children }: { children: ReactNode }) {
  const chatId = useAppSelector((state) => String((state.chat as { chatId?: unknown }).chatId ?? ''));
  const [scrollRequest, setScrollRequest] = useState<ScrollRequest | null>(null);
  const [scrollRequestStatus, setScrollRequestStatus] = useState<ScrollRequestStatus | null>(null);
  const [highlight, setHighlight] = useState<{ id: number | null; kind: HighlightKind }>({
    id: null,
    kind: 'default',
  });
  const [viewportSnapshot, setViewportSnapshot] = useState<ViewportSnapshot>(EMPTY_VIEWPORT);
  const [searchHighlight, setSearchHighlightState] = useState<SearchHighlight>(EMPTY_SEARCH_HIGHLIGHT);
  const highlightTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const remembered = useRef<RememberedJump | null>(null);
  const chatIdRef = useRef(chatId);
  chatIdRef.current = chatId;

  const scrollToMessage = useCallback(
    (messageId: unknown, chatMessageId?: unknown, options: ScrollOptions = {}): number | null => {
      if (!positive(messageId)) return null;
      const nonce = nextScrollNonce();
      const kind: HighlightKind = options.highlightKind === 'pin' ? 'pin' : 'default';
      const chatMsgId = positive(chatMessageId) ? chatMessageId : null;
      setScrollRequest({
        messageId,
        behavior: options.behavior ?? 'smooth',
        chatMessageId: chatMsgId,
        highlightKind: kind,
        nonce,
      });
      setScrollRequestStatus({
        nonce,
        messageId,
        chatMessageId: chatMsgId,
        highlightKind: kind,
        state: 'requested',
        updatedAt: Date.now(),
      });
      setHighlight({ id: messageId, kind });
      if (highlightTimer.current) clearTimeout(highlightTimer.current);
      highlightTimer.current = setTimeout(() => {
        highlightTimer.current = null;
        setHighlight((current) => (current.id === messageId ? { id: null, kind: 'default' } : current));
      }, HIGHLIGHT_MS[kind]);
      return nonce;
    },
    [],
  );

  const completeScrollRequest = useCallback((nonce: unknown, state: 'resolved' | 'failed') => {
    if (!positive(nonce)) return;
    setScrollRequestStatus((current) =>
      current && current.nonce === nonce && current.state !== state
        ? { ...current, state, updatedAt: Date.now() }
        : current,
    );
  }, []);

  const reportViewportSnapshot = useCallback((snapshot: Partial<ViewportSnapshot>) => {
    const next = normaliseViewport(snapshot);
    setViewportSnapshot((current) => (sameViewport(current, next) ? current : next));
  }, []);

  const setSearchHighlight = useCallback((patch: Partial<SearchHighlight>) => {
    setSearchHighlightState((current) => mergeSearchHighlight(current, patch ?? {}));
  }, []);
  const clearSearchHighlight = useCallback(() => setSearchHighlightState(EMPTY_SEARCH_HIGHLIGHT), []);

  // Another chat: forget its jump.
  useEffect(() => {
    setScrollRequest(null);
    setScrollRequestStatus(null);
    remembered.current = null;
  }, [chatId]);

  useEffect(() => () => void (highlightTimer.current && clearTimeout(highlightTimer.current)), []);

  const jumpTo = useCallback(
    (chatMessageId: number) => {
      const nonce = scrollToMessage(chatMessageId, chatMessageId, { behavior: 'instant' });
      if (nonce !== null) remembered.current = { nonce, chatId: chatIdRef.current };
      return nonce;
    },
    [scrollToMessage],
  );

  // Jumps asked by event ("dezavu:message:scroll-to") from anywhere on the page.
  useEffect(() => {
    const onScrollTo = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail as {
        chatMessageId?: unknown;
        sessionKey?: unknown;
        accepted?: unknown;
      } | null;
      if (!detail || typeof detail !== 'object') return;
      if (
        detail.sessionKey !== undefined &&
        detail.sessionKey !== null &&
        String(detail.sessionKey) !== chatIdRef.current
      )
        return;
      const id = detail.chatMessageId;
      if (typeof id !== 'number' || !Number.isSafeInteger(id) || id <= 0) return;
      jumpTo(id);
      if (typeof detail.accepted === 'function') (detail.accepted as () => void)();
    };
    window.addEventListener(SCROLL_TO_MESSAGE_EVENT, onScrollTo);
    return () => window.removeEventListener(SCROLL_TO_MESSAGE_EVENT, onScrollTo);
  }, [jumpTo]);

  // Without URL state the address bar is not watched: read the chat route once.
  useEffect(() => {
    if (isUrlStateEnabled()) return;
    const route = currentChatRoute();
    if (route.kind === 'chat' && positive(route.messageId)) jumpTo(route.messageId);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // A remembered jump that failed while its chat is still open is told to the user.
  useEffect(() => {
    const jump = remembered.current;
    if (!jump || !scrollRequestStatus || scrollRequestStatus.nonce !== jump.nonce) return;
    if (scrollRequestStatus.state === 'requested') return;
    remembered.current = null;
    if (scrollRequestStatus.state !== 'failed' || jump.chatId !== chatIdRef.current) return;
    const id = scrollRequestStatus.chatMessageId ?? scrollRequestStatus.messageId;
    const present = document.querySelector(`[data-chat-message-id="${id}"]`) !== null;
    toast.error(present ? JUMP_FAILED_TEXT : JUMP_MISSING_TEXT);
  }, [scrollRequestStatus]);

  const value = useMemo<ChatScrollValue>(
    () => ({
      scrollRequest,
      scrollRequestStatus,
      highlightedMessageId: highlight.id,
      highlightedMessageKind: highlight.kind,
      searchHighlight,
      scrollToMessage,
      completeScrollRequest,
      reportViewportSnapshot,
      setSearchHighlight,
      clearSearchHighlight,
    }),
    [
      scrollRequest,
      scrollRequestStatus,
      highlight,
      searchHighlight,
      scrollToMessage,
      completeScrollRequest,
      reportViewportSnapshot,
      setSearchHighlight,
      clearSearchHighlight,
    ],
  );
  const viewport = useMemo<ChatScrollViewportValue>(
    () => ({ viewportSnapshot, reportViewportSnapshot }),
    [viewportSnapshot, reportViewportSnapshot],
  );

  return (
    <ScrollContext.Provider value={value}>
      <ViewportContext.Provider value={viewport}>{children}</ViewportContext.Provider>
    </ScrollContext.Provider>
  );
}

export function useChatScroll(): ChatScrollValue {
  const value = useContext(ScrollContext);
  if (!value) throw new Error('useChatScroll must be used within ChatScrollProvider');
  return value;
}

export function useChatScrollViewport(): ChatScrollViewportValue {
  const value = useContext(ViewportContext);
  if (!value) throw new Error('useChatScrollViewport must be used within ChatScrollProvider');
  return value;
}
