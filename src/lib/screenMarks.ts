// Marks the moment a screen is first on screen, for the start-up measurement (bench/startup): a performance mark is
// cheap, standard, and read only by whoever observes it.

/** Marks `name` once, after the next frame is out: the frame callback runs before the paint, its task after it. */
export function markShownOnce(name: string): void {
  if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
  if (typeof requestAnimationFrame !== 'function') return;
  requestAnimationFrame(() => {
    setTimeout(() => {
      if (performance.getEntriesByName(name).length === 0) performance.mark(name);
    }, 0);
  });
}
