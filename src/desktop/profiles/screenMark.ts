// Marks the moment a screen is first on screen, for the start-up measurement: a performance mark is cheap,
// standard, and read only by whoever observes it.
export const SCREEN_VISIBLE_MARK = 'dezavu-screen-visible';

export function markScreenVisible(): void {
  if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
  if (typeof requestAnimationFrame !== 'function') return;
  // The frame callback runs before the paint; the task queued from it runs once that frame is out.
  requestAnimationFrame(() => {
    setTimeout(() => {
      if (performance.getEntriesByName(SCREEN_VISIBLE_MARK).length === 0) performance.mark(SCREEN_VISIBLE_MARK);
    }, 0);
  });
}
