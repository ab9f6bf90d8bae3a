// The two contexts of an open chat window: the jump contract (requests, highlights, search) and the viewport
// reports, apart so that a scroll report re-renders only what reads the viewport.
import { createContext, useContext } from 'react';
import {
  EMPTY_SEARCH_HIGHLIGHT,
  type ChatScrollValue,
  type ChatScrollViewportValue,
  type SearchHighlight,
} from './scrollModel';

export const ScrollContext = createContext<ChatScrollValue | null>(null);
export const ViewportContext = createContext<ChatScrollViewportValue | null>(null);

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

/** The search highlight of the chat window around, or none outside a window (a keyboard shown in a preview). */
export function useSearchHighlight(): SearchHighlight {
  return useContext(ScrollContext)?.searchHighlight ?? EMPTY_SEARCH_HIGHLIGHT;
}
