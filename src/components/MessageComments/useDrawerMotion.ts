// How the drawer comes and goes: mounted at once and shown on the next frame; hidden at once and unmounted after
// its slide. A touch or pen drag to the right moves it with the finger and closes it past a threshold.
import { useCallback, useEffect, useRef, useState, type PointerEvent } from 'react';

export const UNMOUNT_DELAY_MS = 220;

export function useDrawerPresence(open: boolean) {
  const [mounted, setMounted] = useState(open);
  const [shown, setShown] = useState(false);
  useEffect(() => {
    if (open) {
      setMounted(true);
      const frame = requestAnimationFrame(() => setShown(true));
      return () => cancelAnimationFrame(frame);
    }
    setShown(false);
    const timer = setTimeout(() => setMounted(false), UNMOUNT_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open]);
  return { mounted, shown };
}

/** The drag offset in px for a pointer `dx` from the start: never left of the drawer's place, at most its width. */
export function swipeOffset(dx: number, width: number): number {
  return Math.min(Math.max(0, dx), Math.max(0, width));
}

/** A release at `offset` closes a drawer `width` px wide once it is at least max(90 px, a quarter of the width). */
export function swipeCloses(offset: number, width: number): boolean {
  return offset >= Math.max(90, width * 0.25);
}

export function useSwipeToClose(onClose: () => void) {
  const [offset, setOffset] = useState(0);
  const drag = useRef<{ pointer: number; x: number; width: number } | null>(null);
  const offsetRef = useRef(0);

  const move = useCallback((value: number) => {
    offsetRef.current = value;
    setOffset(value);
  }, []);

  const onPointerDown = useCallback((event: PointerEvent<HTMLElement>) => {
    if (event.pointerType !== 'touch' && event.pointerType !== 'pen') return;
    drag.current = { pointer: event.pointerId, x: event.clientX, width: event.currentTarget.offsetWidth };
  }, []);
  const onPointerMove = useCallback(
    (event: PointerEvent<HTMLElement>) => {
      const start = drag.current;
      if (!start || start.pointer !== event.pointerId) return;
      move(swipeOffset(event.clientX - start.x, start.width));
    },
    [move],
  );
  const end = useCallback(
    (event: PointerEvent<HTMLElement>, released: boolean) => {
      const start = drag.current;
      if (!start || start.pointer !== event.pointerId) return;
      drag.current = null;
      // Past the threshold the drawer slides away from where the finger left it.
      if (released && swipeCloses(offsetRef.current, start.width)) onClose();
      else move(0);
    },
    [move, onClose],
  );

  const reset = useCallback(() => move(0), [move]);

  return {
    offset,
    dragging: offset > 0,
    reset,
    handlers: {
      onPointerDown,
      onPointerMove,
      onPointerUp: (event: PointerEvent<HTMLElement>) => end(event, true),
      onPointerCancel: (event: PointerEvent<HTMLElement>) => end(event, false),
    },
  };
}
