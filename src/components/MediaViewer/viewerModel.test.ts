import { describe, expect, it } from 'vitest';
import { cycledIndex, imageMenuPosition, indexFromScroll } from './viewerModel';

describe('viewer arithmetic', () => {
  const lefts = [0, 800, 1600, 2400];

  it.each([
    [0, 0],
    [399, 0],
    [401, 1],
    [1599, 2],
    [1900, 2],
    [2300, 3],
    [9000, 3],
    [-50, 0],
  ])('scrolled to %i, the current slide is %i', (scrollLeft, index) => {
    expect(indexFromScroll(scrollLeft, lefts)).toBe(index);
  });

  it('halfway between two slides the first stays current; no slides give 0', () => {
    expect(indexFromScroll(400, lefts)).toBe(0);
    expect(indexFromScroll(120, [])).toBe(0);
  });

  it.each([
    ['inside', 300, 200, false, { x: 300, y: 200 }],
    ['at the top left corner', 2, 3, false, { x: 8, y: 8 }],
    ['at the right edge', 990, 200, false, { x: 750, y: 200 }],
    ['at the bottom', 300, 790, false, { x: 300, y: 605 }],
    ['at the bottom, file saved', 300, 790, true, { x: 300, y: 565 }],
  ])('the menu opened %s stays in the window', (_where, x, y, saved, expected) => {
    expect(imageMenuPosition(x, y, { width: 1000, height: 800 }, saved)).toEqual(expected);
  });

  it('Up and Down go round the entries', () => {
    expect([cycledIndex(-1, 4, 1), cycledIndex(-1, 4, -1)]).toEqual([0, 3]);
    expect([cycledIndex(3, 4, 1), cycledIndex(0, 4, -1), cycledIndex(1, 4, 1)]).toEqual([0, 3, 2]);
  });
});
