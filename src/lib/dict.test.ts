import { copyDict, dictFrom, dictWith, dictWithout, emptyDict, isReservedKey, wireKey } from './dict';

const hostile = JSON.parse('{"__proto__": {"polluted": true}, "a": 1}') as Record<string, unknown>;
const pairs = (...entries: Array<[string, unknown]>) => entries;

it.each([
  ['an empty map', () => emptyDict<number>(), pairs()],
  [
    'a copy of a parsed record with "__proto__"',
    () => copyDict(hostile),
    pairs(['__proto__', { polluted: true }], ['a', 1]),
  ],
  ['a map of entries, reserved ones dropped', () => dictFrom(pairs(['constructor', 1], ['b', 2])), pairs(['b', 2])],
  ['a map with one entry more', () => dictWith(copyDict({ a: 1 }), 'b', 2), pairs(['a', 1], ['b', 2])],
  ['a map with a reserved entry refused', () => dictWith(copyDict({ a: 1 }), '__proto__', 2), pairs(['a', 1])],
  ['a map with one entry less', () => dictWithout(copyDict({ a: 1, b: 2 }), 'a'), pairs(['b', 2])],
])('%s has no prototype and only its own entries', (_name, make, entries) => {
  const dict = make() as Record<string, unknown>;
  expect(Object.getPrototypeOf(dict)).toBeNull();
  expect(Object.entries(dict)).toEqual(entries);
  expect(({} as Record<string, unknown>).polluted).toBeUndefined();
});

it.each([
  ['__proto__', true, ''],
  ['constructor', true, ''],
  ['prototype', true, ''],
  ['SESSION-1', false, 'SESSION-1'],
  ['toString', false, 'toString'],
])('%s is reserved: %s', (key, reserved, kept) => {
  expect(isReservedKey(key)).toBe(reserved);
  expect(wireKey(key)).toBe(kept);
});
