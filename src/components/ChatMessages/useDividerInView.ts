// Whether the unread divider is on screen in the scrolling list: while it is, the jump to the first unread message
// has nothing to add and is not shown (it would only cover messages). The divider is looked up whenever the rows
// change (it comes and goes with the render window) and watched by one intersection observer rooted at the list.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

export const UNREAD_DIVIDER_SELECTOR = '[data-qzchat-unread-divider="true"]';

/** `rows`: what the list rendered (a new value after each change of its rows, where the divider may come or go). */
export function useDividerInView(
  containerRef: RefObject<HTMLElement | null>,
  enabled: boolean,
  rows: unknown,
): boolean {
  // The divider while it is on screen, else null.
  const [seen, setSeen] = useState<Element | null>(null);
  const observer = useRef<IntersectionObserver | null>(null);
  const watched = useRef<Element | null>(null);

  useEffect(() => {
    const root = containerRef.current;
    if (!enabled || !root || typeof IntersectionObserver !== 'function') return undefined;
    const created = new IntersectionObserver(
      (entries) => {
        const last = entries[entries.length - 1];
        if (last && last.target === watched.current) setSeen(last.isIntersecting ? last.target : null);
      },
      { root },
    );
    observer.current = created;
    if (watched.current) created.observe(watched.current);
    return () => {
      created.disconnect();
      observer.current = null;
    };
  }, [containerRef, enabled]);

  // After the rows change: the divider may have been rendered, replaced or dropped.
  useLayoutEffect(() => {
    const found = enabled ? (containerRef.current?.querySelector(UNREAD_DIVIDER_SELECTOR) ?? null) : null;
    if (found === watched.current) return;
    if (watched.current) observer.current?.unobserve(watched.current);
    watched.current = found;
    if (found) observer.current?.observe(found);
    else setSeen(null);
  }, [containerRef, enabled, rows]);

  return enabled && seen !== null;
}
