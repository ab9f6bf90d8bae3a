import type { Virtualizer } from '@tanstack/virtual-core';
import { measureRow, steadyRange } from './useVirtualList';

// A row element that fails the test if anything reads its layout.
function rowAt(index: number): Element {
  const element = document.createElement('div');
  element.setAttribute('data-index', String(index));
  for (const name of ['offsetHeight', 'offsetWidth', 'clientHeight']) {
    Object.defineProperty(element, name, {
      get: () => {
        throw new Error(`${name} read in the scroll path`);
      },
    });
  }
  element.getBoundingClientRect = () => {
    throw new Error('getBoundingClientRect in the scroll path');
  };
  return element;
}

const instance = {
  itemSizeCache: new Map([['row-1', 83]]),
  indexFromElement: (element: Element) => Number(element.getAttribute('data-index')),
  options: { getItemKey: (index: number) => `row-${index}`, estimateSize: () => 76 },
} as unknown as Virtualizer<HTMLElement, Element>;

it.each([
  ['the observer box once there is one', 1, 91.6, 92],
  ['the height cached for its key while it has none', 1, null, 83],
  ['the estimate for a row never measured', 2, null, 76],
])('a row takes %s, without reading layout', (_name, index, observed, expected) => {
  const entry =
    observed === null ? undefined : ({ borderBoxSize: [{ blockSize: observed, inlineSize: 300 }] } as never);
  expect(measureRow(rowAt(index), entry, instance)).toBe(expected);
});

it.each([
  ['one row fewer in view keeps the longest run', { startIndex: 40, endIndex: 49 }, 10, 50],
  ['as many rows in view as the longest run', { startIndex: 40, endIndex: 50 }, 10, 50],
  ['more rows in view than ever', { startIndex: 40, endIndex: 53 }, 10, 53],
  ['the end of the list', { startIndex: 95, endIndex: 99 }, 10, 99],
])('the window of a scrolled list: %s', (_name, visible, span, endIndex) => {
  expect(steadyRange({ ...visible, overscan: 6, count: 100 }, span)).toEqual({
    ...visible,
    overscan: 6,
    count: 100,
    endIndex,
  });
});
