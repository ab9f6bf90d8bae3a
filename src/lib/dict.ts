// Maps keyed by values from the wire (session ids, message ids, tag ids, keys of stored records): prototype-less
// objects, so that a key such as "__proto__" is an ordinary key and never reaches Object.prototype. Copies keep
// the missing prototype (a spread would give it back). Decoders refuse the three keys outright (`wireKey`).

export type Dict<V> = Record<string, V>;

const RESERVED = new Set(['__proto__', 'constructor', 'prototype']);

/** Whether the text names an object's machinery rather than data: `__proto__`, `constructor`, `prototype`. */
export function isReservedKey(key: unknown): boolean {
  return typeof key === 'string' && RESERVED.has(key);
}

/** The key as given, or '' when it is one of the reserved names (callers treat '' as "no key"). */
export function wireKey(key: string): string {
  return RESERVED.has(key) ? '' : key;
}

// `Object.create(null)` makes a slow dictionary-mode object in V8; a literal whose prototype is then dropped stays
// fast for the few keys most maps hold (a copy of a small map is several times cheaper). A spread copies a
// "__proto__" key as data, like any other.

/** An empty prototype-less map. */
export function emptyDict<V>(): Dict<V> {
  return Object.setPrototypeOf({}, null) as Dict<V>;
}

/** A prototype-less copy of a map (or of a plain record). */
export function copyDict<V>(source: Readonly<Dict<V>> | null | undefined): Dict<V> {
  return Object.setPrototypeOf({ ...source }, null) as Dict<V>;
}

/** A prototype-less map of the entries; entries under a reserved key are dropped. */
export function dictFrom<V>(entries: Iterable<readonly [string, V]>): Dict<V> {
  const out = emptyDict<V>();
  for (const [key, value] of entries) if (!RESERVED.has(key)) out[key] = value;
  return out;
}

/** The own value under the key (never one inherited from a prototype). */
export function ownValue<V>(dict: Readonly<Dict<V>> | null | undefined, key: string): V | undefined {
  return dict && Object.hasOwn(dict, key) ? dict[key] : undefined;
}

/** A prototype-less copy with one entry set; a reserved key leaves the copy without it. */
export function dictWith<V>(source: Readonly<Dict<V>>, key: string | number, value: V): Dict<V> {
  const out = copyDict(source);
  const text = String(key);
  if (!RESERVED.has(text)) out[text] = value;
  return out;
}

/** A prototype-less copy without the key. */
export function dictWithout<V>(source: Readonly<Dict<V>>, key: string | number): Dict<V> {
  const out = copyDict(source);
  delete out[String(key)];
  return out;
}
