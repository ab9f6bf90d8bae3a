// A persistent map from text keys to values, for store state that grows with every loaded message: a hash trie of
// frozen nodes whose keys and values sit in arrays (so a key is never an object property: "__proto__" is data like
// any other). Setting or removing a key copies only the nodes on its path (at most seven, of at most 32 entries
// each), so one change costs the same however many keys the table holds, and every earlier state keeps its own
// table. The nodes are plain data (JSON-serialisable); immer leaves frozen nodes alone, so a reducer that assigns a
// new table does not make it walk or freeze the whole table again.
import { isDraft, original } from '@reduxjs/toolkit';

const BITS = 5;
const WIDTH = 1 << BITS;
const MASK = WIDTH - 1;
/** A leaf holds this many keys before it becomes a branch. */
const LEAF_LIMIT = 16;
/** Depth 6 uses the last two bits of the 32-bit hash; a leaf there never splits. */
const MAX_DEPTH = 6;

export interface KeyedTable<V> {
  /** Number of keys below this node. */
  readonly size: number;
  /** A leaf's keys and, at the same places, their values. */
  readonly keys?: readonly string[];
  readonly values?: readonly V[];
  /** A branch's children, by five bits of the key's hash per level. */
  readonly slots?: ReadonlyArray<KeyedTable<V> | null>;
}

// Only the node is frozen: that is where immer stops, and freezing its arrays would cost more than the copy.
function leaf<V>(keys: string[], values: V[]): KeyedTable<V> {
  return Object.freeze({ size: keys.length, keys, values });
}

function branch<V>(slots: Array<KeyedTable<V> | null>, size: number): KeyedTable<V> {
  return Object.freeze({ size, slots });
}

const EMPTY: KeyedTable<never> = leaf([], []);

export function emptyTable<V>(): KeyedTable<V> {
  return EMPTY;
}

/** The table behind an immer draft of it (tables are only ever replaced, never changed through a draft). */
function plain<V>(table: KeyedTable<V> | null | undefined): KeyedTable<V> {
  if (!table) return emptyTable<V>();
  return isDraft(table) ? (original(table as never) ?? table) : table;
}

/** FNV-1a over the UTF-16 units of the key. */
function hashOf(key: string): number {
  let hash = 0x811c9dc5;
  for (let index = 0; index < key.length; index += 1) {
    hash ^= key.charCodeAt(index);
    hash = Math.imul(hash, 0x01000193);
  }
  return hash >>> 0;
}

function slotOf(hash: number, depth: number): number {
  return (hash >>> (depth * BITS)) & MASK;
}

export function tableGet<V>(table: KeyedTable<V> | null | undefined, key: string): V | undefined {
  let node: KeyedTable<V> | null | undefined = plain(table);
  if (node.slots) {
    const hash = hashOf(key);
    for (let depth = 0; node?.slots; depth += 1) node = node.slots[slotOf(hash, depth)];
  }
  const index = node?.keys ? node.keys.indexOf(key) : -1;
  return index >= 0 ? (node?.values as readonly V[])[index] : undefined;
}

export function tableHas<V>(table: KeyedTable<V> | null | undefined, key: string): boolean {
  return tableGet(table, key) !== undefined;
}

function split<V>(node: KeyedTable<V>, depth: number): KeyedTable<V> {
  const keys = node.keys as readonly string[];
  const values = node.values as readonly V[];
  const groups = Array.from({ length: WIDTH }, (): { keys: string[]; values: V[] } | null => null);
  keys.forEach((key, index) => {
    const group = (groups[slotOf(hashOf(key), depth)] ??= { keys: [], values: [] });
    group.keys.push(key);
    group.values.push(values[index]);
  });
  return branch(
    groups.map((group) => (group ? leaf(group.keys, group.values) : null)),
    node.size,
  );
}

function setIn<V>(node: KeyedTable<V> | null, key: string, hash: number, depth: number, value: V): KeyedTable<V> {
  if (!node) return leaf([key], [value]);
  if (node.slots) {
    const slot = slotOf(hash, depth);
    const child = node.slots[slot];
    const next = setIn(child, key, hash, depth + 1, value);
    if (next === child) return node;
    const slots = node.slots.slice();
    slots[slot] = next;
    return branch(slots, node.size - (child?.size ?? 0) + next.size);
  }
  const keys = node.keys as readonly string[];
  const values = node.values as readonly V[];
  const index = keys.indexOf(key);
  if (index >= 0) {
    if (values[index] === value) return node;
    const changed = values.slice();
    changed[index] = value;
    return leaf(keys as string[], changed);
  }
  if (keys.length >= LEAF_LIMIT && depth < MAX_DEPTH) return setIn(split(node, depth), key, hash, depth, value);
  return leaf([...keys, key], [...values, value]);
}

function walk<V>(node: KeyedTable<V> | null | undefined, visit: (key: string, value: V) => void): void {
  if (!node) return;
  if (node.keys) node.keys.forEach((key, index) => visit(key, (node.values as readonly V[])[index]));
  else for (const child of node.slots ?? []) walk(child, visit);
}

function deleteIn<V>(node: KeyedTable<V> | null, key: string, hash: number, depth: number): KeyedTable<V> | null {
  if (!node) return node;
  if (node.slots) {
    const slot = slotOf(hash, depth);
    const child = node.slots[slot];
    const next = deleteIn(child, key, hash, depth + 1);
    if (next === child) return node;
    const size = node.size - 1;
    if (size === 0) return null;
    const slots = node.slots.slice();
    slots[slot] = next;
    if (size > LEAF_LIMIT / 2) return branch(slots, size);
    // A branch that shrank to half a leaf becomes a leaf again.
    const keys: string[] = [];
    const values: V[] = [];
    walk(branch(slots, size), (entryKey, value) => {
      keys.push(entryKey);
      values.push(value);
    });
    return leaf(keys, values);
  }
  const keys = node.keys as readonly string[];
  const index = keys.indexOf(key);
  if (index < 0) return node;
  if (keys.length === 1) return null;
  const values = node.values as readonly V[];
  return leaf(
    keys.filter((_entry, at) => at !== index),
    values.filter((_entry, at) => at !== index),
  );
}

/** The table with the key set to the value (the same table when it already holds that value). */
export function tableSet<V>(table: KeyedTable<V> | null | undefined, key: string, value: V): KeyedTable<V> {
  return setIn(plain(table), key, hashOf(key), 0, value);
}

/** The table without the key (the same table when it has no such key). */
export function tableDelete<V>(table: KeyedTable<V> | null | undefined, key: string): KeyedTable<V> {
  const node = plain(table);
  return deleteIn(node, key, hashOf(key), 0) ?? emptyTable<V>();
}

export function tableSize<V>(table: KeyedTable<V> | null | undefined): number {
  return plain(table).size;
}

/** Every value, in the table's own order (by hash, not by insertion). */
export function tableValues<V>(table: KeyedTable<V> | null | undefined): V[] {
  const out: V[] = [];
  walk(plain(table), (_key, value) => out.push(value));
  return out;
}

export function tableEntries<V>(table: KeyedTable<V> | null | undefined): Array<[string, V]> {
  const out: Array<[string, V]> = [];
  walk(plain(table), (key, value) => out.push([key, value]));
  return out;
}

/** A table of the entries. */
export function tableFrom<V>(entries: Iterable<readonly [string, V]>): KeyedTable<V> {
  let table = emptyTable<V>();
  for (const [key, value] of entries) table = tableSet(table, key, value);
  return table;
}
