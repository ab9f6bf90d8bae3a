// Fixed widths for the buttons of one keyboard row: natural label widths shared out over the row's inner width.
import { useLayoutEffect, type RefObject } from 'react';
import { distributeInlineButtonWidths } from './buttons';

const px = (value: string) => Number.parseFloat(value) || 0;

function horizontal(element: Element): number {
  const style = getComputedStyle(element);
  return px(style.paddingLeft) + px(style.paddingRight) + px(style.borderLeftWidth) + px(style.borderRightWidth);
}

function measure(row: HTMLElement): void {
  const buttons = Array.from(row.children) as HTMLElement[];
  if (!buttons.length) return;
  const style = getComputedStyle(row);
  const gap = px(style.columnGap) || 0;
  const inner = row.clientWidth - px(style.paddingLeft) - px(style.paddingRight) - gap * (buttons.length - 1);
  if (inner <= 0) return;
  const natural = buttons.map((button) => {
    const label = button.querySelector<HTMLElement>('[data-kb-label]');
    const text = label ? label.scrollWidth + horizontal(label) : 0;
    return text + horizontal(button) + 0.5;
  });
  const widths = distributeInlineButtonWidths(inner, natural);
  buttons.forEach((button, index) => {
    const now = px(button.style.width);
    if (Math.abs(now - widths[index]) > 0.5) button.style.width = `${widths[index]}px`;
  });
}

export function useRowWidths(row: RefObject<HTMLElement>, signature: string): void {
  useLayoutEffect(() => {
    const element = row.current;
    if (!element) return undefined;
    measure(element);
    let alive = true;
    void document.fonts?.ready.then(() => alive && measure(element));
    if (typeof ResizeObserver !== 'function') return () => void (alive = false);
    const observer = new ResizeObserver(() => measure(element));
    observer.observe(element);
    return () => {
      alive = false;
      observer.disconnect();
    };
  }, [row, signature]);
}
