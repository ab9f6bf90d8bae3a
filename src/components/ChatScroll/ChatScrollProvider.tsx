// Jump contract between the tools that point at a message (search, pins, links) and the timeline that scrolls to it.
// One provider per open chat window; the timeline completes every request by its nonce and reports what it shows.
import { useCallback, useMemo, useState, type ReactNode } from 'react';
import { useAppSelector } from '../../store/hooks';
import { ScrollContext, ViewportContext } from './scrollContexts';
import {
  EMPTY_SEARCH_HIGHLIGHT,
  EMPTY_VIEWPORT,
  mergeSearchHighlight,
  normaliseViewport,
  sameViewport,
  type ChatScrollValue,
  type ChatScrollViewportValue,
  type SearchHighlight,
  type ViewportSnapshot,
} from './scrollModel';
import { useJumpRequests } from './useJumpRequests';
import { usePageJumps } from './usePageJumps';

export { useChatScroll, useChatScrollViewport, useSearchHighlight } from './scrollContexts';
export {
  EMPTY_SEARCH_HIGHLIGHT,
  EMPTY_VIEWPORT,
  JUMP_FAILED_TEXT,
  JUMP_MISSING_TEXT,
  SCROLL_TO_MESSAGE_EVENT,
  mergeSearchHighlight,
  nextScrollNonce,
  normaliseViewport,
  sameViewport,
  searchMarkOf,
  type ChatScrollValue,
  type ChatScrollViewportValue,
  type HighlightKind,
  type MatchRange,
  type ScrollOptions,
  type ScrollRequest,
  type ScrollRequestState,
  type ScrollRequestStatus,
  type SearchHighlight,
  type SearchMark,
  type SearchMatchMeta,
  type ViewportSnapshot,
} from './scrollModel';

export function ChatScrollProvider({ children }: { children: ReactNode }) {
  const chatId = useAppSelector((state) => String((state.chat as { chatId?: unknown }).chatId ?? ''));
  const jumps = useJumpRequests(chatId);
  const { scrollRequest, scrollRequestStatus, highlight, scrollToMessage, completeScrollRequest } = jumps;
  const [viewportSnapshot, setViewportSnapshot] = useState<ViewportSnapshot>(EMPTY_VIEWPORT);
  const [searchHighlight, setSearchHighlightState] = useState<SearchHighlight>(EMPTY_SEARCH_HIGHLIGHT);

  const reportViewportSnapshot = useCallback((snapshot: Partial<ViewportSnapshot>) => {
    const next = normaliseViewport(snapshot);
    setViewportSnapshot((current) => (sameViewport(current, next) ? current : next));
  }, []);

  const setSearchHighlight = useCallback((patch: Partial<SearchHighlight>) => {
    setSearchHighlightState((current) => mergeSearchHighlight(current, patch ?? {}));
  }, []);
  const clearSearchHighlight = useCallback(() => setSearchHighlightState(EMPTY_SEARCH_HIGHLIGHT), []);

  usePageJumps(chatId, scrollToMessage, scrollRequestStatus);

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
