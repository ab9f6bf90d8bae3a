// The room an image block has: the content width of its message row (else of the nearest sized ancestor) and the
// window's size, measured before paint and again when the window or the row changes size.
import { useLayoutEffect, useState, type RefObject } from 'react';

export interface ImageRoom {
  /** Content width of the nearest ancestor wider than 1 px, or null when none is. */
  measured: number | null;
  windowWidth: number | null;
  windowHeight: number | null;
}

function windowSize(): Pick<ImageRoom, 'windowWidth' | 'windowHeight'> {
  if (typeof window === 'undefined') return { windowWidth: null, windowHeight: null };
  return { windowWidth: window.innerWidth || null, windowHeight: window.innerHeight || null };
}

function contentWidth(element: Element): number {
  const style = getComputedStyle(element);
  return element.clientWidth - (parseFloat(style.paddingLeft) || 0) - (parseFloat(style.paddingRight) || 0);
}

// The bubble and its group shrink to their content, so measuring them would only give back the image's own
// width: the search starts at the message row, whose width the timeline sets.
function measuredAncestor(element: HTMLElement): { node: Element; width: number } | null {
  let node: Element | null = element.closest('[data-qzchat-message-shell]') ?? element.parentElement;
  while (node) {
    const width = contentWidth(node);
    if (width > 1) return { node, width };
    node = node.parentElement;
  }
  return null;
}

/** `active`: whether the element is rendered (measuring starts when it is). */
export function useImageRoom(ref: RefObject<HTMLElement | null>, active: boolean): ImageRoom {
  const [room, setRoom] = useState<ImageRoom>(() => ({ measured: null, ...windowSize() }));
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return undefined;
    let observed: Element | null = null;
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => update());
    function update() {
      const found = element ? measuredAncestor(element) : null;
      const next: ImageRoom = { measured: found ? Math.floor(found.width) : null, ...windowSize() };
      if (observer && found && found.node !== observed) {
        if (observed) observer.unobserve(observed);
        observer.observe(found.node);
        observed = found.node;
      }
      setRoom((now) =>
        now.measured === next.measured && now.windowWidth === next.windowWidth && now.windowHeight === next.windowHeight
          ? now
          : next,
      );
    }
    update();
    window.addEventListener('resize', update);
    return () => {
      window.removeEventListener('resize', update);
      observer?.disconnect();
    };
  }, [ref, active]);
  return room;
}
