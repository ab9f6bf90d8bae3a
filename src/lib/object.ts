// Plain-object checks for values read from JSON, globals, the host and the backend, and paths through them.

export type AnyRecord = Record<string, unknown>;

/** A non-null object that is not an array (what JSON calls an object). */
export function isPlainObject(value: unknown): value is AnyRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The value when it is a plain object, else null. */
export function asRecord(value: unknown): AnyRecord | null {
  return isPlainObject(value) ? value : null;
}

/** The value when it is a plain object, else an empty one. */
export function objectOrEmpty(value: unknown): AnyRecord {
  return isPlainObject(value) ? value : {};
}

export function isNonEmptyRecord(value: unknown): value is AnyRecord {
  return isPlainObject(value) && Object.keys(value).length > 0;
}

/** With a key: the array at that key of the record; without: the value itself when it is an array; else []. */
export function arrayAt(value: unknown, key?: string): unknown[] {
  const target = key === undefined ? value : asRecord(value)?.[key];
  return Array.isArray(target) ? target : [];
}

/** Reads a path of keys through records; anything that is not a record on the way gives undefined. */
export function pathAt(root: unknown, ...keys: string[]): unknown {
  let node: unknown = root;
  for (const key of keys) {
    const record = asRecord(node);
    if (!record) return undefined;
    node = record[key];
  }
  return node;
}

/** The record at the path, or an empty record. */
export function recordAt(root: unknown, ...keys: string[]): AnyRecord {
  return objectOrEmpty(pathAt(root, ...keys));
}
