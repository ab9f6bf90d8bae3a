import { assignSlots } from './slotPool';

const slots = (entries: [string, number][]) => new Map(entries);

it.each([
  [
    'a first window numbers its rows from 0',
    [],
    ['a', 'b', 'c'],
    [
      ['a', 0],
      ['b', 1],
      ['c', 2],
    ],
  ],
  [
    'rows that stay keep their slots, rows coming in take the slots of rows that left',
    [
      ['a', 0],
      ['b', 1],
      ['c', 2],
    ],
    ['c', 'd', 'e'],
    [
      ['c', 2],
      ['d', 0],
      ['e', 1],
    ],
  ],
  [
    'a window that grows takes new slots past those in use',
    [
      ['a', 0],
      ['b', 1],
    ],
    ['b', 'x', 'y'],
    [
      ['b', 1],
      ['x', 0],
      ['y', 2],
    ],
  ],
  [
    'a window that shrinks frees slots',
    [
      ['a', 0],
      ['b', 1],
      ['c', 2],
    ],
    ['b'],
    [['b', 1]],
  ],
] as [string, [string, number][], string[], [string, number][]][])('%s', (_name, before, keys, after) => {
  const next = assignSlots(slots(before), keys);
  expect([...next].sort()).toEqual([...after].sort());
  expect(new Set(next.values()).size).toBe(keys.length);
});
