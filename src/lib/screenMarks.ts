// After the next frame: work that must not hold up a screen's first paint, and the marks of a screen's first frame
// for the start-up measurement (bench/startup; a performance mark is cheap, standard, and read only by whoever
// observes it).

/**
 * Runs `then` once the next frame is out (the frame callback runs before the paint, the task queued from it after);
 * answers a function that cancels it.
 */
export function afterFirstFrame(then: () => void): () => void {
  let cancelled = false;
  const run = () => {
    if (!cancelled) then();
  };
  if (typeof requestAnimationFrame !== 'function') {
    const timer = setTimeout(run, 0);
    return () => clearTimeout(timer);
  }
  requestAnimationFrame(() => setTimeout(run, 0));
  return () => {
    cancelled = true;
  };
}

/** Marks `name` once, after the next frame is out. */
export function markShownOnce(name: string): void {
  if (typeof performance === 'undefined' || typeof performance.mark !== 'function') return;
  afterFirstFrame(() => {
    if (performance.getEntriesByName(name).length === 0) performance.mark(name);
  });
}
