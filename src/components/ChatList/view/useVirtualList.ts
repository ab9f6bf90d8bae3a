// A React binding of @tanstack/virtual-core for rows of varying height, measured once rendered.
import {
  elementScroll,
  measureElement,
  observeElementOffset,
  observeElementRect,
  Virtualizer,
  type VirtualizerOptions,
} from '@tanstack/virtual-core';
import { useLayoutEffect, useReducer, useState } from 'react';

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
  const [, rerender] = useReducer((tick: number) => tick + 1, 0);
  const options: VirtualizerOptions<HTMLElement, Element> = {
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
