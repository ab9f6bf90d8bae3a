// The comment list as one tab stop: the arrow keys, Home and End move between comments; the focused comment (else
// the newest) is the tab stop, and only its own buttons are in the tab order.
import { useEffect, useRef, useState } from 'react';

export const ITEM_ATTR = 'data-comment-id';

/** The index a key moves to from `index` in a list of `count`, or null for a key that does not move. */
export function movedTo(key: string, index: number, count: number): number | null {
  if (count === 0) return null;
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  if (key === 'ArrowDown') return Math.min(count - 1, index + 1);
  if (key === 'ArrowUp') return Math.max(0, index - 1);
  return null;
}

export function useRovingList(ids: number[], list: HTMLElement | null): number | null {
  const [focused, setFocused] = useState<number | null>(null);
  const idsRef = useRef(ids);
  idsRef.current = ids;
  const tabStop = focused !== null && ids.includes(focused) ? focused : (ids.at(-1) ?? null);

  useEffect(() => {
    if (!list) return undefined;
    const itemOf = (target: EventTarget | null) =>
      target instanceof HTMLElement ? target.closest<HTMLElement>(`[${ITEM_ATTR}]`) : null;
    const onFocusIn = (event: FocusEvent) => {
      const item = itemOf(event.target);
      if (item) setFocused(Number(item.getAttribute(ITEM_ATTR)));
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const item = itemOf(event.target);
      // Keys on a comment itself; its buttons keep theirs.
      if (!item || item !== event.target || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      const order = idsRef.current;
      const next = movedTo(event.key, order.indexOf(Number(item.getAttribute(ITEM_ATTR))), order.length);
      if (next === null) return;
      event.preventDefault();
      const target = list.querySelector<HTMLElement>(`[${ITEM_ATTR}="${order[next]}"]`);
      target?.focus();
      target?.scrollIntoView?.({ block: 'nearest' });
    };
    list.addEventListener('focusin', onFocusIn);
    list.addEventListener('keydown', onKeyDown);
    return () => {
      list.removeEventListener('focusin', onFocusIn);
      list.removeEventListener('keydown', onKeyDown);
    };
  }, [list]);

  return tabStop;
}
