import {
  emptyTable,
  tableDelete,
  tableEntries,
  tableFrom,
  tableGet,
  tableSet,
  tableSize,
  type KeyedTable,
} from './table';

/** A small deterministic generator, so that a failure replays. */
function random(seed: number) {
  let state = seed;
  return (limit: number) => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state % limit;
  };
}

function nodesOf<V>(node: KeyedTable<V> | null | undefined, out = new Set<object>()): Set<object> {
  if (!node) return out;
  out.add(node);
  for (const child of node.slots ?? []) nodesOf(child, out);
  return out;
}

describe('the keyed table', () => {
  it.each([
    { keys: 40, operations: 2_000, seed: 7 },
    { keys: 3_000, operations: 20_000, seed: 11 },
  ])('agrees with a Map through $operations random sets and deletes over $keys keys', ({ keys, operations, seed }) => {
    const next = random(seed);
    const reference = new Map<string, number>();
    let table = emptyTable<number>();
    const history: Array<[KeyedTable<number>, Map<string, number>]> = [];
    for (let step = 0; step < operations; step += 1) {
      const key = String(next(keys));
      if (next(3) === 0) {
        table = tableDelete(table, key);
        reference.delete(key);
      } else {
        table = tableSet(table, key, step);
        reference.set(key, step);
      }
      if (step % 997 === 0) history.push([table, new Map(reference)]);
    }
    expect(tableSize(table)).toBe(reference.size);
    expect(new Map(tableEntries(table))).toEqual(reference);
    for (let key = 0; key < keys; key += 1) expect(tableGet(table, String(key))).toBe(reference.get(String(key)));
    // Every earlier table is still what it was.
    for (const [old, expected] of history) expect(new Map(tableEntries(old))).toEqual(expected);
  });

  it('keeps every key as data, "__proto__" and its kin included, and never touches Object.prototype', () => {
    const keys = ['__proto__', 'constructor', 'prototype', 'toString', 'hasOwnProperty', '0', '042', '42'];
    const table = tableFrom(keys.map((key, index) => [key, index] as const));
    keys.forEach((key, index) => expect(tableGet(table, key)).toBe(index));
    expect(tableGet(emptyTable(), 'toString')).toBeUndefined();
    expect(tableGet(tableDelete(table, '__proto__'), '__proto__')).toBeUndefined();
    expect(Object.keys(Object.prototype)).toEqual([]);
    expect(({} as Record<string, unknown>)['0']).toBeUndefined();
  });

  it('changes one key by copying a few small nodes, sharing the rest with the table before', () => {
    const big = tableFrom(Array.from({ length: 20_000 }, (_, index) => [String(index), index] as const));
    const before = nodesOf(big);
    const after = nodesOf(tableSet(big, '123456', 1));
    const fresh = [...after].filter((node) => !before.has(node));
    expect(fresh.length).toBeLessThanOrEqual(7);
    expect(before.size).toBeGreaterThan(500);
  });

  it('answers the same table when nothing changes, and the empty table once everything is gone', () => {
    const table = tableFrom([['a', 1] as const, ['b', 2] as const]);
    expect(tableSet(table, 'a', 1)).toBe(table);
    expect(tableDelete(table, 'zz')).toBe(table);
    expect(tableDelete(tableDelete(table, 'a'), 'b')).toBe(emptyTable());
    expect(Object.isFrozen(tableSet(table, 'c', 3))).toBe(true);
  });
});
