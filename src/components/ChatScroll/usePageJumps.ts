// Jumps asked from outside the chat window: the "dezavu:message:scroll-to" event from anywhere on the page, and the
// chat route's message once when the address bar is not watched. Such a jump that fails while its chat is still
// open is told to the user.
import { useCallback, useEffect, useRef } from 'react';
import { isPositiveNumber } from '../../lib/values';
import { currentChatRoute, isUrlStateEnabled } from '../../routes';
import { toast } from '../../tolvane/ui/toast';
import {
  JUMP_FAILED_TEXT,
  JUMP_MISSING_TEXT,
  SCROLL_TO_MESSAGE_EVENT,
  type ScrollOptions,
  type ScrollRequestStatus,
} from './scrollModel';

interface RememberedJump {
  nonce: number;
  chatId: string;
}

type ScrollToMessage = (messageId: unknown, chatMessageId?: unknown, options?: ScrollOptions) => number | null;

export function usePageJumps(chatId: string, scrollToMessage: ScrollToMessage, status: ScrollRequestStatus | null) {
  const remembered = useRef<RememberedJump | null>(null);
  const chatIdRef = useRef(chatId);
  chatIdRef.current = chatId;

  // Another chat: its jump is no longer told.
  useEffect(() => {
    remembered.current = null;
  }, [chatId]);

  const jumpTo = useCallback(
    (chatMessageId: number) => {
      const nonce = scrollToMessage(chatMessageId, chatMessageId, { behavior: 'instant' });
      if (nonce !== null) remembered.current = { nonce, chatId: chatIdRef.current };
      return nonce;
    },
    [scrollToMessage],
  );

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

  // Without URL state the address bar is not watched: the chat route is read once (`jumpTo` never changes).
  useEffect(() => {
    if (isUrlStateEnabled()) return;
    const route = currentChatRoute();
    if (route.kind === 'chat' && isPositiveNumber(route.messageId)) jumpTo(route.messageId);
  }, [jumpTo]);

  useEffect(() => {
    const jump = remembered.current;
    if (!jump || !status || status.nonce !== jump.nonce) return;
    if (status.state === 'requested') return;
    remembered.current = null;
    if (status.state !== 'failed' || jump.chatId !== chatIdRef.current) return;
    const id = status.chatMessageId ?? status.messageId;
    const present = document.querySelector(`[data-chat-message-id="${id}"]`) !== null;
    toast.error(present ? JUMP_FAILED_TEXT : JUMP_MISSING_TEXT);
  }, [status]);
}
