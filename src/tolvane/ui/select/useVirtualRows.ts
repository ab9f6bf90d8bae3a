// A small React binding of @tanstack/virtual-core for fixed-height rows.
import {
  elementScroll,
  observeElementOffset,
  observeElementRect,
  Virtualizer,
  type VirtualizerOptions,
} from '@tanstack/virtual-core';
import { useLayoutEffect, useReducer, useState } from 'react';

export interface VirtualRowsOptions {
  count: number;
  rowHeight: number;
  overscan: number;
  viewportHeight: number;
  getScrollElement: () => HTMLElement | null;
}

export function useVirtualRows({ count, rowHeight, overscan, viewportHeight, getScrollElement }: VirtualRowsOptions) {
  const [, rerender] = useReducer((tick: number) => tick + 1, 0);
  const options: VirtualizerOptions<HTMLElement, Element> = {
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
    onChange: () => rerender(),
  };
  const [virtualizer] = useState(() => new Virtualizer(options));
  virtualizer.setOptions(options);
  useLayoutEffect(() => virtualizer._didMount(), [virtualizer]);
  useLayoutEffect(() => {
    virtualizer._willUpdate();
  });
  return virtualizer;
}
