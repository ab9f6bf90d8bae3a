// Virtual rows of varying height, measured once rendered.
import {
  defaultRangeExtractor,
  elementScroll,
  measureElement,
  observeElementOffset,
  observeElementRect,
} from '@tanstack/virtual-core';
import { useCallback } from 'react';
import { withKeptIndex } from './rovingFocus';
import { useVirtualizer } from '../../../tolvane/ui/useVirtualizer';

export interface VirtualListOptions {
  count: number;
  estimate: number;
  gap: number;
  overscan: number;
  enabled: boolean;
  getScrollElement: () => HTMLElement | null;
  getItemKey: (index: number) => string;
  /** A row rendered even out of view (the list's tab stop), -1 for none. */
  keepIndex: number;
}

export function useVirtualList({
  count,
  estimate,
  gap,
  overscan,
  enabled,
  getScrollElement,
  getItemKey,
  keepIndex,
}: VirtualListOptions) {
  const rangeExtractor = useCallback(
    (range: Parameters<typeof defaultRangeExtractor>[0]) => withKeptIndex(defaultRangeExtractor(range), keepIndex),
    [keepIndex],
  );
  return useVirtualizer({
    rangeExtractor,
    count: enabled ? count : 0,
    overscan,
    gap,
    getScrollElement,
    getItemKey,
    estimateSize: () => estimate,
    scrollToFn: elementScroll,
    measureElement,
    observeElementRect,
    observeElementOffset,
  });
}
