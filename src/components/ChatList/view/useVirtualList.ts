// Virtual rows of varying height, measured once rendered.
import { elementScroll, measureElement, observeElementOffset, observeElementRect } from '@tanstack/virtual-core';
import { useVirtualizer } from '../../../tolvane/ui/useVirtualizer';

export interface VirtualListOptions {
  count: number;
  estimate: number;
  gap: number;
  overscan: number;
  enabled: boolean;
  getScrollElement: () => HTMLElement | null;
  getItemKey: (index: number) => string;
}

export function useVirtualList({
  count,
  estimate,
  gap,
  overscan,
  enabled,
  getScrollElement,
  getItemKey,
}: VirtualListOptions) {
  return useVirtualizer({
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
