// The highlight that slides behind the active tab button: measured inside the strip, hidden until measured.
import { useLayoutEffect, useState, type RefObject } from 'react';

export interface HighlightBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

const moved = (a: HighlightBox | null, b: HighlightBox) =>
  !a ||
  Math.abs(a.left - b.left) >= 0.25 ||
  Math.abs(a.top - b.top) >= 0.25 ||
  Math.abs(a.width - b.width) >= 0.25 ||
  Math.abs(a.height - b.height) >= 0.25;

export function useTabHighlight(
  strip: RefObject<HTMLElement | null>,
  activeId: string | undefined,
  count: number,
  vertical: boolean,
): HighlightBox | null {
  const [box, setBox] = useState<HighlightBox | null>(null);
  useLayoutEffect(() => {
    const element = strip.current;
    if (!element) return;
    const measure = () => {
      const button = [...element.querySelectorAll<HTMLElement>('[role="tab"]')].find(
        (candidate) => candidate.dataset.qzTabId === activeId,
      );
      if (!button) {
        setBox(null);
        return;
      }
      const next = {
        left: button.offsetLeft,
        top: button.offsetTop,
        width: button.offsetWidth,
        height: button.offsetHeight,
      };
      setBox((current) => (moved(current, next) ? next : current));
    };
    measure();
    window.addEventListener('resize', measure);
    element.addEventListener('scroll', measure, { passive: true });
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    observer?.observe(element);
    return () => {
      window.removeEventListener('resize', measure);
      element.removeEventListener('scroll', measure);
      observer?.disconnect();
    };
  }, [strip, activeId, count, vertical]);
  return box;
}
