// The reorder animation of a short list: rows that moved since the previous render slide from their old place.
import { useLayoutEffect, useRef } from 'react';

function motionOf(element: HTMLElement): { duration: number; easing: string } {
  const style = getComputedStyle(element);
  const raw = style.getPropertyValue('--qzchat-motion-base').trim();
  let duration = 200;
  if (raw.endsWith('ms')) duration = Number.parseFloat(raw) || 200;
  else if (raw.endsWith('s')) duration = (Number.parseFloat(raw) || 0.2) * 1000;
  else if (raw) duration = Number.parseFloat(raw) || 200;
  const easing = style.getPropertyValue('--qzchat-ease').trim() || 'ease';
  return { duration, easing };
}

/** Slides rows that moved since the previous render from their old place to the new one. */
export function useReorderAnimation(body: HTMLElement | null, enabled: boolean, contentKey: string) {
  const positions = useRef(new Map<string, { top: number; left: number }>());
  const lastKey = useRef(contentKey);
  useLayoutEffect(() => {
    if (!body) return;
    // Places within the scrolled content: a list that scrolled (or a header above it that shrank) moved no row.
    const next = new Map<string, { top: number; left: number }>();
    const elements = Array.from(body.querySelectorAll<HTMLElement>('[data-qzchat-row]'));
    const origin = body.getBoundingClientRect();
    const top = origin.top - body.scrollTop;
    const left = origin.left - body.scrollLeft;
    for (const element of elements) {
      const rect = element.getBoundingClientRect();
      next.set(element.dataset.qzchatRow ?? '', { top: rect.top - top, left: rect.left - left });
    }
    const sameContent = lastKey.current === contentKey;
    lastKey.current = contentKey;
    const previous = positions.current;
    positions.current = next;
    if (!enabled || !sameContent || previous.size === 0) return;
    if (typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches)
      return;
    for (const element of elements) {
      if (typeof element.animate !== 'function') return;
      const key = element.dataset.qzchatRow ?? '';
      const before = previous.get(key);
      const after = next.get(key);
      if (!before || !after) continue;
      const dy = before.top - after.top;
      const dx = before.left - after.left;
      const moved = Math.abs(dy) >= 1 || Math.abs(dx) >= 1;
      if (!moved || Math.abs(dy) >= origin.height || Math.abs(dx) >= origin.width) continue;
      const { duration, easing } = motionOf(element);
      element.animate([{ transform: `translate(${dx}px, ${dy}px)` }, { transform: 'translate(0, 0)' }], {
        duration,
        easing,
      });
    }
  });
}
