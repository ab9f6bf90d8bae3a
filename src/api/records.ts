// Coercion helpers for backend records: the store, the adapters and the screens read answers through these.

export type AnyRecord = Record<string, unknown>;

/** The value when it is a non-null, non-array object, else null. */
export function asRecord(value: unknown): AnyRecord | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as AnyRecord) : null;
}

/** With a key: the array at that key of the record; without: the value itself when it is an array; else []. */
export function arrayAt(value: unknown, key?: string): unknown[] {
  const target = key === undefined ? value : asRecord(value)?.[key];
  return Array.isArray(target) ? target : [];
}

export function toText(value: unknown, fallback = ''): string {
  return value === null || value === undefined ? fallback : String(value);
}

/** Trimmed text; null, undefined and blank texts give undefined. */
export function optionalText(value: unknown): string | undefined {
  if (value === null || value === undefined) return undefined;
  const text = String(value).trim();
  return text ? text : undefined;
}

export function toNumber(value: unknown, fallback = 0): number {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
  return Number.isFinite(number) ? number : fallback;
}

export function isTruthyFlag(value: unknown): boolean {
  return value === true || value === 1 || value === '1';
}

/** The first non-blank trimmed text among the values; texts only, plus finite numbers when `numbers` is set. */
export function firstText(values: unknown[], numbers = false): string | undefined {
  for (const value of values) {
    if (typeof value === 'string') {
      const text = value.trim();
      if (text) return text;
    } else if (numbers && typeof value === 'number' && Number.isFinite(value)) {
      return String(value);
    }
  }
  return undefined;
}

/** The first value that is not null or undefined. */
export function firstPresent(...values: unknown[]): unknown {
  for (const value of values) if (value !== null && value !== undefined) return value;
  return undefined;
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
  return asRecord(pathAt(root, ...keys)) ?? {};
}

export function isNonEmptyRecord(value: unknown): value is AnyRecord {
  const record = asRecord(value);
  return record !== null && Object.keys(record).length > 0;
}
