// The strip's scrolling: whether it can move either way, 240 px smooth steps, and whether the upload tile is out
// of view (less than 1 % visible).
import { useCallback, useEffect, useRef, useState } from 'react';

const STEP_PX = 240;

export function useStripScroll(count: number) {
  const stripRef = useRef<HTMLUListElement | null>(null);
  const tileRef = useRef<HTMLLIElement | null>(null);
  const [edges, setEdges] = useState({ canBack: false, canForward: false });
  const [tileHidden, setTileHidden] = useState(false);

  const update = useCallback(() => {
    const strip = stripRef.current;
    if (!strip) return;
    const canBack = strip.scrollLeft > 1;
    const canForward = strip.scrollLeft + strip.clientWidth < strip.scrollWidth - 1;
    setEdges((held) => (held.canBack === canBack && held.canForward === canForward ? held : { canBack, canForward }));
  }, []);

  useEffect(() => {
    update();
    const strip = stripRef.current;
    if (!strip || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(update);
    observer.observe(strip);
    return () => observer.disconnect();
  }, [update, count]);

  useEffect(() => {
    const strip = stripRef.current;
    const tile = tileRef.current;
    if (!strip || !tile || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      ([entry]) => setTileHidden(entry ? entry.intersectionRatio < 0.01 : false),
      { root: strip, threshold: [0, 0.01] },
    );
    observer.observe(tile);
    return () => observer.disconnect();
  }, []);

  const move = useCallback((direction: 1 | -1) => {
    stripRef.current?.scrollBy({ left: direction * STEP_PX, behavior: 'smooth' });
  }, []);

  return { stripRef, tileRef, update, move, tileHidden, ...edges };
}
