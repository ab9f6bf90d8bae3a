import { expect, test } from 'vitest';
import { headCollapseOf, headCollapseState } from './headerCollapse';

test.each([
  // scrollTop, scrollHeight, clientHeight, collapse
  [0, 2000, 600, 0],
  [44, 2000, 600, 0.5],
  [88, 2000, 600, 1],
  [400, 2000, 600, 1],
  [44, 775, 600, 0],
  [44, 776, 600, 0.5],
])('a body at %i of %i (view %i) collapses the header to %d', (top, height, view, value) => {
  expect(headCollapseOf(top, height, view)).toBe(value);
});

test.each([
  [0, 'none'],
  [0.01, 'none'],
  [0.02, 'partial'],
  [0.98, 'partial'],
  [0.99, 'full'],
])('%d reads %s', (value, state) => expect(headCollapseState(value)).toBe(state));
