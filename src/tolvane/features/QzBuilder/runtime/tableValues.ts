// Small readers the builder table runtime shares: truth values, dotted paths, canonical JSON, the FNV-1a hash and
// lists given as text.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';

const FALSY_TEXTS = new Set(['false', '0', 'no', 'off']);
const TRUTHY_TEXTS = new Set(['true', '1', 'yes', 'on']);

export function isFalsySetting(value: unknown): boolean {
  if (value === false || value === 0) return true;
  return typeof value === 'string' && FALSY_TEXTS.has(value.trim().toLowerCase());
}

export function isTruthySetting(value: unknown): boolean {
  if (value === true || value === 1) return true;
  if (typeof value === 'string') return TRUTHY_TEXTS.has(value.trim().toLowerCase());
  return isPlainObject(value) && !isFalsySetting(value.enabled);
}

/** The first of the keys that is present (not undefined) on the object. */
export function firstKey(source: unknown, ...keys: string[]): unknown {
  if (!isPlainObject(source)) return undefined;
  for (const key of keys) {
    if (Object.hasOwn(source, key) && source[key] !== undefined) return source[key];
  }
  return undefined;
}

export function recordOf(value: unknown): AnyRecord {
  return isPlainObject(value) ? value : {};
}

export function textOf(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint') return String(value);
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}

/** The value at a dotted path ("client.name"); own keys only. */
export function valueAtPath(root: unknown, path: string): unknown {
  if (!path) return undefined;
  if (isPlainObject(root) && Object.hasOwn(root, path)) return root[path];
  let current: unknown = root;
  for (const part of path.split('.')) {
    if (current === null || current === undefined) return undefined;
    if (Array.isArray(current) && /^\d+$/.test(part)) {
      current = current[Number(part)];
      continue;
    }
    if (!isPlainObject(current) || !Object.hasOwn(current, part)) return undefined;
    current = current[part];
  }
  return current;
}

/** 32-bit FNV-1a over the UTF-16 code units, in base 36. */
export function fnv1a36(text: string): string {
  let hash = 2166136261;
  for (let index = 0; index < text.length; index += 1) {
    hash ^= text.charCodeAt(index);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return (hash >>> 0).toString(36);
}

/** A list, or a text split at the given separators; blanks dropped. */
export function listOf(value: unknown, separators: RegExp = /[,;\s]+/): string[] {
  if (Array.isArray(value)) return value.map((item) => textOf(item).trim()).filter(Boolean);
  if (typeof value === 'string')
    return value
      .split(separators)
      .map((item) => item.trim())
      .filter(Boolean);
  return [];
}

export function isScalar(value: unknown): value is string | number | boolean {
  return typeof value === 'string' || typeof value === 'number' || typeof value === 'boolean';
}

export { isPlainObject as isPlainRecord } from '../../../../lib/object';
