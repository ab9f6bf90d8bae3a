// Virtual rows of a fixed height.
import { elementScroll, observeElementOffset, observeElementRect } from '@tanstack/virtual-core';
import { useVirtualizer } from '../useVirtualizer';

export interface VirtualRowsOptions {
  count: number;
  rowHeight: number;
  overscan: number;
  viewportHeight: number;
  getScrollElement: () => HTMLElement | null;
}

export function useVirtualRows({ count, rowHeight, overscan, viewportHeight, getScrollElement }: VirtualRowsOptions) {
  return useVirtualizer({
    count,
    overscan,
    getScrollElement,
    estimateSize: () => rowHeight,
    initialRect: { width: 0, height: viewportHeight },
    scrollToFn: elementScroll,
    // A list not laid out yet (or in a document without layout) counts as full height rather than empty.
    observeElementRect: (instance, callback) =>
      observeElementRect(instance, (rect) =>
        callback(rect.height > 0 ? rect : { width: rect.width, height: viewportHeight }),
      ),
    observeElementOffset,
  });
}
