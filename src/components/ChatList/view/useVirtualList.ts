// Virtual rows of varying height, measured by their resize observer and cached by row key.
import {
  defaultRangeExtractor,
  elementScroll,
  observeElementOffset,
  observeElementRect,
  type Virtualizer,
} from '@tanstack/virtual-core';
import { useCallback, useRef } from 'react';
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

/**
 * A row's height: its resize observer's box once it has one, else the height cached for its key, else the
 * estimate. A row mounted while the list scrolls is never measured on the spot, so no layout is forced in the
 * scroll path; the observer's first report (after the browser's own layout) corrects a wrong estimate.
 */
export function measureRow(
  element: Element,
  entry: ResizeObserverEntry | undefined,
  instance: Virtualizer<HTMLElement, Element>,
): number {
  const box = entry?.borderBoxSize?.[0];
  if (box) return Math.round(box.blockSize);
  const index = instance.indexFromElement(element);
  return instance.itemSizeCache.get(instance.options.getItemKey(index)) ?? instance.options.estimateSize(index);
}

type VirtualRange = Parameters<typeof defaultRangeExtractor>[0];

/**
 * The range with at least `span` rows after its first visible one (within the list): the window keeps the
 * longest run of visible rows it has had, so a scrolled frame where one row fewer is in view recycles a slot
 * instead of removing one (and mounting it again a frame later).
 */
export function steadyRange(range: VirtualRange, span: number): VirtualRange {
  const endIndex = Math.min(range.count - 1, Math.max(range.endIndex, range.startIndex + span));
  return endIndex === range.endIndex ? range : { ...range, endIndex };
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
  const span = useRef(0);
  const rangeExtractor = useCallback(
    (range: VirtualRange) => {
      span.current = Math.max(span.current, range.endIndex - range.startIndex);
      return withKeptIndex(defaultRangeExtractor(steadyRange(range, span.current)), keepIndex);
    },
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
    measureElement: measureRow,
    observeElementRect,
    observeElementOffset,
  });
}
