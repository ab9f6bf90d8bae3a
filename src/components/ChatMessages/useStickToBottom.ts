// Keeps the list at the bottom while the reader is there: after every render and every size change, a position
// that was within 24 px of the bottom is moved to the new bottom, unless the reader has scrolled up meanwhile.
import { useCallback, useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

const NEAR_BOTTOM_PX = 24;

interface Position {
  scrollHeight: number;
  scrollTop: number;
  clientHeight: number;
}

export interface StickToBottom {
  scrollToBottom: (behavior?: 'smooth' | 'instant') => void;
  captureScrollPosition: () => void;
  /** Stops sticking for a while: a programmatic jump elsewhere is under way. */
  release: (ms?: number) => void;
}

export function useStickToBottom(
  containerRef: RefObject<HTMLElement | null>,
  canvasRef: RefObject<HTMLElement | null>,
  enabled: boolean,
): StickToBottom {
  const remembered = useRef<Position | null>(null);
  const releasedUntil = useRef(0);
  const enabledRef = useRef(enabled);
  enabledRef.current = enabled;

  const capture = useCallback(() => {
    const container = containerRef.current;
    if (!container) return;
    remembered.current = {
      scrollHeight: container.scrollHeight,
      scrollTop: container.scrollTop,
      clientHeight: container.clientHeight,
    };
  }, [containerRef]);

  const stick = useCallback(() => {
    const container = containerRef.current;
    if (!container) return;
    const last = remembered.current;
    const wasNear = !last || last.scrollHeight - last.scrollTop - last.clientHeight <= NEAR_BOTTOM_PX;
    // The reader scrolled up since the last capture and its scroll event has not come yet: theirs is the position.
    const movedUp =
      last !== null &&
      container.scrollTop < last.scrollTop - 1 &&
      container.scrollHeight - container.scrollTop - container.clientHeight > NEAR_BOTTOM_PX;
    const released = Date.now() < releasedUntil.current;
    if (enabledRef.current && !released && wasNear && !movedUp && container.scrollTop !== container.scrollHeight) {
      container.scrollTop = container.scrollHeight;
    }
    capture();
  }, [containerRef, capture]);

  useLayoutEffect(() => {
    stick();
  });

  useEffect(() => {
    const container = containerRef.current;
    if (!container) return;
    container.addEventListener('scroll', capture, { passive: true });
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => stick());
    observer?.observe(container);
    if (canvasRef.current) observer?.observe(canvasRef.current);
    return () => {
      container.removeEventListener('scroll', capture);
      observer?.disconnect();
    };
  }, [containerRef, canvasRef, capture, stick]);

  const scrollToBottom = useCallback(
    (behavior: 'smooth' | 'instant' = 'smooth') => {
      const container = containerRef.current;
      if (!container) return;
      releasedUntil.current = 0;
      if (behavior === 'smooth') container.scrollTo({ top: container.scrollHeight, behavior: 'smooth' });
      else container.scrollTop = container.scrollHeight;
      remembered.current = {
        scrollHeight: container.scrollHeight,
        scrollTop: container.scrollHeight - container.clientHeight,
        clientHeight: container.clientHeight,
      };
    },
    [containerRef],
  );

  const release = useCallback((ms = 1500) => {
    releasedUntil.current = Date.now() + ms;
  }, []);

  return { scrollToBottom, captureScrollPosition: capture, release };
}
