// The message the next send replies to, and the callback of the screen that asked for it.
import { useCallback, useRef, useState } from 'react';
import type { AnyRecord } from '../../../api/records';
import type { MessageRequest } from './requestChannels';

export function useReplyMessage() {
  const [replyMessage, setReplyMessage] = useState<AnyRecord | null>(null);
  const replyClose = useRef<(() => void) | null>(null);

  /** Closes the reply and tells the screen that opened it. */
  const closeReply = useCallback(() => {
    const close = replyClose.current;
    replyClose.current = null;
    setReplyMessage(null);
    close?.();
  }, []);

  /** Sets the reply without a callback (a restored draft, a dismissed request, an opened scheduled edit). */
  const setReplyMessageFromDraft = useCallback((message: AnyRecord | null) => {
    replyClose.current = null;
    setReplyMessage(message);
  }, []);

  const takeReplyRequest = useCallback((request: MessageRequest) => {
    replyClose.current = request.onClose ?? null;
    setReplyMessage(request.data);
  }, []);

  return { replyMessage, closeReply, setReplyMessageFromDraft, takeReplyRequest };
}
