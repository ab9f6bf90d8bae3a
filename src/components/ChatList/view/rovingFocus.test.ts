import { movedIndex, tabStopKey, withKeptIndex } from './rovingFocus';

const keys = ['a', 'b', 'c', 'd'];

it.each([
  ['the focused row while shown', 'c', 'b', 'c'],
  ['the open chat when the focused row is gone', 'x', 'b', 'b'],
  ['the open chat before any focus', null, 'd', 'd'],
  ['the first row without focus or open chat', null, null, 'a'],
  ['the first row when the open chat is not shown', null, 'x', 'a'],
])('tab stop: %s', (_name, focused, active, expected) => {
  expect(tabStopKey(keys, focused, active)).toBe(expected);
});

it('an empty list has no tab stop', () => {
  expect(tabStopKey([], 'a', 'a')).toBeNull();
});

it.each([
  ['ArrowDown', 1, 2],
  ['ArrowDown', 3, 3],
  ['ArrowUp', 2, 1],
  ['ArrowUp', 0, 0],
  ['Home', 2, 0],
  ['End', 1, 3],
  ['Enter', 1, null],
  ['ArrowLeft', 1, null],
])('%s from row %i of 4 goes to %s', (key, index, expected) => {
  expect(movedIndex(key, index, 4)).toBe(expected);
});

it('no move in an empty list', () => {
  expect(movedIndex('ArrowDown', 0, 0)).toBeNull();
});

it.each([
  [[3, 4, 5], 40, [3, 4, 5, 40]],
  [[3, 4, 5], 0, [0, 3, 4, 5]],
  [[3, 4, 5], 4, [3, 4, 5]],
  [[3, 4, 5], -1, [3, 4, 5]],
])('window %j keeping %i renders %j', (window, kept, expected) => {
  expect(withKeptIndex(window, kept)).toEqual(expected);
});
