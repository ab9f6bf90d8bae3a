// Roving focus over the list's rows: the tab-stop row, the arrow keys, and focus that follows a move once the row
// is rendered (in a virtual list the tab-stop row is always rendered, see `withKeptIndex`).
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { DisplayRow } from './displayRows';
import { movedIndex, tabStopKey } from './rovingFocus';

export const SLOT_KEY_ATTR = 'data-qzchat-display-key';
const ROW_SELECTOR = '[data-qzchat-row-key]';

function slotKeyOf(target: EventTarget | null): string | null {
  if (!(target instanceof HTMLElement) || !target.matches(ROW_SELECTOR)) return null;
  return target.closest(`[${SLOT_KEY_ATTR}]`)?.getAttribute(SLOT_KEY_ATTR) ?? null;
}

export function useRovingRows(rows: DisplayRow[], activeKey: string | null, body: HTMLElement | null) {
  const [focused, setFocused] = useState<string | null>(null);
  const pending = useRef<string | null>(null);
  // A virtual list renders on every scrolled frame: the keys are listed once per row list, not per render.
  const keys = useMemo(() => rows.map((entry) => entry.key), [rows]);
  const keysRef = useRef(keys);
  keysRef.current = keys;
  const tabKey = tabStopKey(keys, focused, activeKey);
  const tabIndex = tabKey === null ? -1 : keys.indexOf(tabKey);

  // After a move the row is rendered (kept in a virtual list); focus follows and the row is scrolled into view.
  useLayoutEffect(() => {
    const key = pending.current;
    if (key === null || !body) return;
    pending.current = null;
    const slot = Array.from(body.querySelectorAll<HTMLElement>(`[${SLOT_KEY_ATTR}]`)).find(
      (element) => element.getAttribute(SLOT_KEY_ATTR) === key,
    );
    const row = slot?.querySelector<HTMLElement>(ROW_SELECTOR);
    if (!row) return;
    row.focus({ preventScroll: true });
    row.scrollIntoView?.({ block: 'nearest' });
  });

  useEffect(() => {
    if (!body) return undefined;
    // A row focused by a press becomes the tab stop only once the press is over: moving the tab stop re-renders the
    // virtual list, and a row that moves under the pointer between press and release never gets its click.
    let pressed = false;
    let afterPress: string | null = null;
    const onPointerDown = () => {
      pressed = true;
    };
    const onPointerUp = () => {
      pressed = false;
      const key = afterPress;
      afterPress = null;
      if (key !== null) setTimeout(() => setFocused(key), 0);
    };
    const onFocusIn = (event: FocusEvent) => {
      const key = slotKeyOf(event.target);
      if (key === null) return;
      if (pressed) afterPress = key;
      else setFocused(key);
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const key = slotKeyOf(event.target);
      if (key === null || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
      const list = keysRef.current;
      const next = movedIndex(event.key, list.indexOf(key), list.length);
      if (next === null || next < 0) return;
      event.preventDefault();
      if (list[next] === key) return;
      pending.current = list[next];
      setFocused(list[next]);
    };
    body.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('pointerup', onPointerUp, true);
    window.addEventListener('pointercancel', onPointerUp, true);
    body.addEventListener('focusin', onFocusIn);
    body.addEventListener('keydown', onKeyDown);
    return () => {
      body.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('pointerup', onPointerUp, true);
      window.removeEventListener('pointercancel', onPointerUp, true);
      body.removeEventListener('focusin', onFocusIn);
      body.removeEventListener('keydown', onKeyDown);
    };
  }, [body]);

  return { tabKey, tabIndex };
}
