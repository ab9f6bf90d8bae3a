// Paging by an end marker: the next page loads when the marker comes near the view. A firing that finds the same
// row count as the one before stops paging until the user asks for more (or the view changes).
import { useCallback, useEffect, useRef, useState } from 'react';

const PAGING_MARGIN = '0px 0px 320px 0px';

export interface EndMarkerPagingArgs {
  body: HTMLElement | null;
  loading: boolean;
  loadingMore: boolean;
  hasMore: boolean;
  loadedCount: number;
  contentKey: string;
  onLoadMore: () => void;
}

export function useEndMarkerPaging(args: EndMarkerPagingArgs) {
  const { body, loading, loadingMore, hasMore, loadedCount, contentKey, onLoadMore } = args;
  const [marker, setMarker] = useState<HTMLDivElement | null>(null);
  const [pagingStopped, setPagingStopped] = useState(false);
  const lastFiring = useRef<number | null>(null);

  useEffect(() => {
    setPagingStopped(false);
    lastFiring.current = null;
  }, [contentKey]);

  const loadedRef = useRef(loadedCount);
  loadedRef.current = loadedCount;
  useEffect(() => {
    if (!marker || !body || loading || loadingMore || pagingStopped || !hasMore) return undefined;
    if (typeof IntersectionObserver !== 'function') return undefined;
    const observer = new IntersectionObserver(
      (entries) => {
        if (!entries.some((entry) => entry.isIntersecting)) return;
        const count = loadedRef.current;
        if (lastFiring.current === count) {
          setPagingStopped(true);
          return;
        }
        lastFiring.current = count;
        onLoadMore();
      },
      { root: body, rootMargin: PAGING_MARGIN },
    );
    observer.observe(marker);
    return () => observer.disconnect();
  }, [marker, body, loading, loadingMore, pagingStopped, hasMore, onLoadMore]);

  /** The "show more" button: paging resumes and the next page loads now. */
  const resume = useCallback(() => {
    setPagingStopped(false);
    lastFiring.current = null;
    onLoadMore();
  }, [onLoadMore]);

  return { setMarker, pagingStopped, resume };
}
