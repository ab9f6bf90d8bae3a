import { copyDict, dictFrom, dictWith, dictWithout, emptyDict, isReservedKey, wireKey } from './dict';

const hostile = JSON.parse('{"__proto__": {"polluted": true}, "a": 1}') as Record<string, unknown>;

it.each([
  ['an empty map', () => emptyDict<number>(), {}],
  ['a copy of a parsed record with "__proto__"', () => copyDict(hostile), { __proto__: { polluted: true }, a: 1 }],
  [
    'a map of entries, reserved ones dropped',
    () =>
      dictFrom([
        ['constructor', 1],
        ['b', 2],
      ]),
    { b: 2 },
  ],
  ['a map with one entry more', () => dictWith(copyDict({ a: 1 }), 'b', 2), { a: 1, b: 2 }],
  ['a map with a reserved entry refused', () => dictWith(copyDict({ a: 1 }), '__proto__', 2), { a: 1 }],
  ['a map with one entry less', () => dictWithout(copyDict({ a: 1, b: 2 }), 'a'), { b: 2 }],
])('%s has no prototype and only its own entries', (_name, make, entries) => {
  const dict = make() as Record<string, unknown>;
  expect(Object.getPrototypeOf(dict)).toBeNull();
  expect(Object.fromEntries(Object.entries(dict))).toEqual(Object.fromEntries(Object.entries(entries)));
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
