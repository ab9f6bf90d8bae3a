// When a message counts as seen: by its intersection with the timeline, and (for the service worker's question)
// by its rectangle clipped by the timeline and the window.
const MIN_RATIO = 0.35;
const TALL_VISIBLE_PX = 160;
const TALL_SHARE = 0.6;

/** Enough of a message's height is in view: 35 % of it, or min(160 px, 60 % of its height). */
function enoughHeight(ratio: number, visibleHeight: number, height: number): boolean {
  return ratio >= MIN_RATIO || visibleHeight >= Math.min(TALL_VISIBLE_PX, TALL_SHARE * height);
}

export function isSeenEntry(entry: IntersectionObserverEntry): boolean {
  const height = entry.boundingClientRect.height;
  const visible = entry.intersectionRect.height;
  return entry.isIntersecting && height > 0 && visible > 0 && enoughHeight(entry.intersectionRatio, visible, height);
}

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

function clip(a: Box, b: Box): Box {
  return {
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  };
}

function passesStyleCheck(element: Element): boolean {
  const checked = element as Element & { checkVisibility?: (options?: object) => boolean };
  if (typeof checked.checkVisibility !== 'function') return true;
  return checked.checkVisibility({ opacityProperty: true, visibilityProperty: true });
}

/** Whether the element is on screen now: connected, inside the container, not hidden, enough of it in view. */
export function isOnScreen(element: Element, container: Element | null): boolean {
  if (!element.isConnected || !container?.contains(element) || !passesStyleCheck(element)) return false;
  const rect = element.getBoundingClientRect();
  const width = rect.right - rect.left;
  const height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  const windowBox = { left: 0, top: 0, right: window.innerWidth, bottom: window.innerHeight };
  const shown = clip(clip(rect, container.getBoundingClientRect()), windowBox);
  const shownWidth = Math.max(0, shown.right - shown.left);
  const shownHeight = Math.max(0, shown.bottom - shown.top);
  if (!shownWidth || !shownHeight) return false;
  const areaShare = (shownWidth * shownHeight) / (width * height);
  return enoughHeight(areaShare, shownHeight, height);
}
