// The two contexts of an open chat window: the jump contract (requests, highlights, search) and the viewport
// reports, apart so that a scroll report re-renders only what reads the viewport.
import { createContext, useContext } from 'react';
import type { ChatScrollValue, ChatScrollViewportValue } from './scrollModel';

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
