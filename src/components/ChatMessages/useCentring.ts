// Finding a rendered message in the list and centring it; a programmatic jump stops the list sticking to the
// bottom while it moves.
import { useCallback, type RefObject } from 'react';
import type { StickToBottom } from './useStickToBottom';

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

export function useCentring(containerRef: RefObject<HTMLDivElement | null>, stick: StickToBottom) {
  /** The rendered message by chat message id, or by message id when it has none. */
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

  /** Centres a rendered chat message; whether it was rendered. */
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

  return { elementFor, centre };
}
