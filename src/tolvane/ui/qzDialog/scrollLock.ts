// The page scroll lock of the dialog windows, counted across windows: while one is visible, wheel, touch and
// scrolling keys move only a scrollable element inside a window panel (`data-qz-panel`) that can still move that
// way; everything else is cancelled and the page keeps its scroll position.

const PANEL = '[data-qz-panel]';
const TEXT_FIELD = 'input, textarea, select, [contenteditable=""], [contenteditable="true"]';
// Widgets that use the arrow keys themselves.
const ARROW_WIDGETS =
  '[role="listbox"], [role="menu"], [role="menubar"], [role="radiogroup"], [role="tablist"], [role="grid"], [role="tree"], [role="slider"], [role="combobox"], [role="spinbutton"]';
const SPACE_CONTROLS = 'button, a[href], summary, [role="button"], [role="checkbox"], [role="switch"], [role="option"]';

let holders = 0;
let release: (() => void) | null = null;

type Axis = 'x' | 'y';

function canScroll(element: HTMLElement, axis: Axis, delta: number): boolean {
  const style = getComputedStyle(element);
  const overflow = axis === 'y' ? style.overflowY : style.overflowX;
  if (!/(auto|scroll|overlay)/.test(overflow)) return false;
  if (axis === 'y') {
    if (element.scrollHeight <= element.clientHeight) return false;
    return delta < 0 ? element.scrollTop > 0 : element.scrollTop + element.clientHeight < element.scrollHeight - 1;
  }
  if (element.scrollWidth <= element.clientWidth) return false;
  return delta < 0 ? element.scrollLeft > 0 : element.scrollLeft + element.clientWidth < element.scrollWidth - 1;
}

/** Whether a move from `target` may scroll: some element between it and its panel can still move that way. */
export function mayScroll(target: EventTarget | null, axis: Axis, delta: number): boolean {
  if (!(target instanceof Element)) return false;
  const panel = target.closest(PANEL);
  if (!panel) return false;
  for (let node: Element | null = target; node && panel.contains(node); node = node.parentElement) {
    if (node instanceof HTMLElement && canScroll(node, axis, delta)) return true;
  }
  return false;
}

/** The main scroller of a window: its own, else the topmost window's (keys pressed with the focus on the body). */
function mainScroller(panel: Element | null): HTMLElement | null {
  const panels = document.querySelectorAll(PANEL);
  const owner = panel ?? panels[panels.length - 1];
  return owner?.querySelector<HTMLElement>('[data-qz-scroll]') ?? null;
}

function nearestScroller(target: Element | null): HTMLElement | null {
  const panel = target?.closest(PANEL) ?? null;
  for (let node: Element | null = target; node && panel?.contains(node); node = node.parentElement) {
    if (node instanceof HTMLElement && node.scrollHeight > node.clientHeight) {
      if (/(auto|scroll|overlay)/.test(getComputedStyle(node).overflowY)) return node;
    }
  }
  return mainScroller(panel);
}

function onWheel(event: WheelEvent): void {
  const horizontal = Math.abs(event.deltaX) > Math.abs(event.deltaY);
  const delta = horizontal ? event.deltaX : event.deltaY;
  if (!mayScroll(event.target, horizontal ? 'x' : 'y', delta)) event.preventDefault();
}

let lastTouch: { x: number; y: number } | null = null;

function onTouchStart(event: TouchEvent): void {
  const touch = event.touches[0];
  lastTouch = touch ? { x: touch.clientX, y: touch.clientY } : null;
}

function onTouchMove(event: TouchEvent): void {
  const touch = event.touches[0];
  if (!touch || !lastTouch) return;
  const dx = lastTouch.x - touch.clientX;
  const dy = lastTouch.y - touch.clientY;
  lastTouch = { x: touch.clientX, y: touch.clientY };
  const horizontal = Math.abs(dx) > Math.abs(dy);
  if (!mayScroll(event.target, horizontal ? 'x' : 'y', horizontal ? dx : dy)) event.preventDefault();
}

function keyMove(key: string, shift: boolean, element: HTMLElement): number | 'start' | 'end' | null {
  const page = element.clientHeight * 0.9;
  switch (key) {
    case 'ArrowUp':
      return -40;
    case 'ArrowDown':
      return 40;
    case 'PageUp':
      return -page;
    case 'PageDown':
      return page;
    case ' ':
      return shift ? -page : page;
    case 'Home':
      return 'start';
    case 'End':
      return 'end';
    default:
      return null;
  }
}

const SCROLL_KEYS = new Set(['ArrowUp', 'ArrowDown', 'PageUp', 'PageDown', ' ', 'Home', 'End']);

function onKeyDown(event: KeyboardEvent): void {
  if (!SCROLL_KEYS.has(event.key) || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
  const target = event.target instanceof Element ? event.target : null;
  if (target?.closest(TEXT_FIELD) || target?.closest(ARROW_WIDGETS)) return;
  if (event.key === ' ' && target?.closest(SPACE_CONTROLS)) return;
  event.preventDefault();
  const scroller = nearestScroller(target);
  if (!scroller) return;
  const move = keyMove(event.key, event.shiftKey, scroller);
  if (move === 'start') scroller.scrollTop = 0;
  else if (move === 'end') scroller.scrollTop = scroller.scrollHeight;
  else if (move !== null) scroller.scrollBy({ top: move });
}

function engage(): () => void {
  const x = window.scrollX;
  const y = window.scrollY;
  const hold = () => {
    if (window.scrollX !== x || window.scrollY !== y) window.scrollTo(x, y);
  };
  const active = { capture: true, passive: false } as const;
  window.addEventListener('wheel', onWheel, active);
  window.addEventListener('touchstart', onTouchStart, { capture: true, passive: true });
  window.addEventListener('touchmove', onTouchMove, active);
  window.addEventListener('keydown', onKeyDown, active);
  window.addEventListener('scroll', hold, true);
  return () => {
    window.removeEventListener('wheel', onWheel, active);
    window.removeEventListener('touchstart', onTouchStart, { capture: true });
    window.removeEventListener('touchmove', onTouchMove, active);
    window.removeEventListener('keydown', onKeyDown, active);
    window.removeEventListener('scroll', hold, true);
    lastTouch = null;
  };
}

/** Locks the page for one visible window; answers the release (safe to call once). */
export function lockPageScroll(): () => void {
  holders += 1;
  if (holders === 1) release = engage();
  let released = false;
  return () => {
    if (released) return;
    released = true;
    holders -= 1;
    if (holders === 0) {
      release?.();
      release = null;
    }
  };
}

export const pageScrollLockCount = (): number => holders;
