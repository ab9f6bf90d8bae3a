// The header's collapse as the list scrolls: one page-wide listener (capture phase) writes, on the list root of a
// scrolled list body, `--qz-head-collapse` (scroll top / 88, 0 to 1) and `data-qz-head-collapse`.
import { useEffect } from 'react';

const COLLAPSE_PX = 88;
const MIN_SCROLL_PX = 176;
const MIN_CHANGE = 0.005;
const ROOT = '[data-qzchat-list-root]';
const BODY = 'qzchatChatListScroll';

/** The collapse of a body scrolled this far: 0 when it can scroll less than 176 px. */
export function headCollapseOf(scrollTop: number, scrollHeight: number, clientHeight: number): number {
  if (scrollHeight - clientHeight < MIN_SCROLL_PX) return 0;
  return Math.min(1, Math.max(0, scrollTop / COLLAPSE_PX));
}

export function headCollapseState(value: number): 'none' | 'partial' | 'full' {
  if (value >= 0.99) return 'full';
  return value > 0.01 ? 'partial' : 'none';
}

function write(root: HTMLElement, value: number): boolean {
  const last = Number(root.dataset.qzHeadCollapseValue);
  if (Number.isFinite(last) && Math.abs(value - last) < MIN_CHANGE) return false;
  root.dataset.qzHeadCollapseValue = String(value);
  root.style.setProperty('--qz-head-collapse', value.toFixed(3));
  root.setAttribute('data-qz-head-collapse', headCollapseState(value));
  return true;
}

export function useHeaderCollapse(): void {
  useEffect(() => {
    const touched = new Set<HTMLElement>();
    const onScroll = (event: Event) => {
      const body = event.target;
      if (!(body instanceof HTMLElement) || body.dataset[BODY] !== 'true') return;
      const root = body.closest<HTMLElement>(ROOT);
      if (!root) return;
      if (write(root, headCollapseOf(body.scrollTop, body.scrollHeight, body.clientHeight))) touched.add(root);
    };
    document.addEventListener('scroll', onScroll, { capture: true, passive: true });
    return () => {
      document.removeEventListener('scroll', onScroll, { capture: true });
      for (const root of touched) {
        root.style.removeProperty('--qz-head-collapse');
        root.removeAttribute('data-qz-head-collapse');
        delete root.dataset.qzHeadCollapseValue;
      }
    };
  }, []);
}
