// The viewer's arithmetic, kept apart from the components so it is tested without layout.

/** The slide whose left edge is nearest to the strip's scroll position (the first of two equally near). */
export function indexFromScroll(scrollLeft: number, slideLefts: readonly number[]): number {
  let best = 0;
  let bestDistance = Infinity;
  slideLefts.forEach((left, index) => {
    const distance = Math.abs(left - scrollLeft);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  });
  return best;
}

/** An index kept inside a list of `count` slides. */
export function clampIndex(index: number, count: number): number {
  if (count <= 0 || !Number.isFinite(index)) return 0;
  return Math.min(count - 1, Math.max(0, Math.trunc(index)));
}

export const MENU_EDGE = 8;
export const MENU_RIGHT_ROOM = 250;
export const MENU_BOTTOM_ROOM = 195;
export const MENU_BOTTOM_ROOM_SAVED = 235;

/**
 * Where the image menu opens for a press at (x, y): at the pointer, at least 8 px from the window's left and top
 * edges, and far enough from its right and bottom edges for the menu (which grows by one entry for a saved file).
 */
export function imageMenuPosition(
  x: number,
  y: number,
  viewport: { width: number; height: number },
  saved: boolean,
): { x: number; y: number } {
  const bottomRoom = saved ? MENU_BOTTOM_ROOM_SAVED : MENU_BOTTOM_ROOM;
  return {
    x: Math.max(MENU_EDGE, Math.min(x, viewport.width - MENU_RIGHT_ROOM)),
    y: Math.max(MENU_EDGE, Math.min(y, viewport.height - bottomRoom)),
  };
}

/** The entry that Up or Down moves the focus to, going round at either end. */
export function cycledIndex(current: number, count: number, step: 1 | -1): number {
  if (count <= 0) return -1;
  if (current < 0) return step > 0 ? 0 : count - 1;
  return (current + step + count) % count;
}
