// A list as one tab stop: the arrow keys, Home and End move the focus between its buttons.
import { useCallback, type KeyboardEvent } from 'react';

export function useRovingList() {
  return useCallback((event: KeyboardEvent<HTMLElement>) => {
    const keys = ['ArrowDown', 'ArrowUp', 'Home', 'End'];
    if (!keys.includes(event.key)) return;
    const items = Array.from(event.currentTarget.querySelectorAll<HTMLButtonElement>('[data-roving-item]')).filter(
      (item) => !item.disabled,
    );
    if (!items.length) return;
    event.preventDefault();
    const at = items.indexOf(document.activeElement as HTMLButtonElement);
    const last = items.length - 1;
    const next =
      event.key === 'Home'
        ? 0
        : event.key === 'End'
          ? last
          : event.key === 'ArrowDown'
            ? Math.min(last, at + 1)
            : Math.max(0, at < 0 ? 0 : at - 1);
    items.forEach((item, index) => (item.tabIndex = index === next ? 0 : -1));
    items[next].focus();
  }, []);
}
