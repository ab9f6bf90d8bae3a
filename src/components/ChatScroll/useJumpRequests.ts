// Jump requests: each gets a nonce and a status the timeline completes; the message asked for is highlighted for
// a moment. Another chat forgets its request.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isPositiveNumber } from '../../lib/values';
import {
  nextScrollNonce,
  type HighlightKind,
  type ScrollOptions,
  type ScrollRequest,
  type ScrollRequestStatus,
} from './scrollModel';

const HIGHLIGHT_MS: Record<HighlightKind, number> = { pin: 2600, default: 2200 };

export function useJumpRequests(chatId: string) {
  const [scrollRequest, setScrollRequest] = useState<ScrollRequest | null>(null);
  const [scrollRequestStatus, setScrollRequestStatus] = useState<ScrollRequestStatus | null>(null);
  const [highlight, setHighlight] = useState<{ id: number | null; kind: HighlightKind }>({
    id: null,
    kind: 'default',
  });
  const highlightTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const scrollToMessage = useCallback(
    (messageId: unknown, chatMessageId?: unknown, options: ScrollOptions = {}): number | null => {
      if (!isPositiveNumber(messageId)) return null;
      const nonce = nextScrollNonce();
      const kind: HighlightKind = options.highlightKind === 'pin' ? 'pin' : 'default';
      const chatMsgId = isPositiveNumber(chatMessageId) ? chatMessageId : null;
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
    if (!isPositiveNumber(nonce)) return;
    setScrollRequestStatus((current) =>
      current && current.nonce === nonce && current.state !== state
        ? { ...current, state, updatedAt: Date.now() }
        : current,
    );
  }, []);

  // Another chat: forget its jump.
  useEffect(() => {
    setScrollRequest(null);
    setScrollRequestStatus(null);
  }, [chatId]);

  useEffect(() => () => void (highlightTimer.current && clearTimeout(highlightTimer.current)), []);

  return { scrollRequest, scrollRequestStatus, highlight, scrollToMessage, completeScrollRequest };
}
