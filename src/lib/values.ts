// Scalar readers for values from JSON, the host and the backend: texts, positive numbers, flags.
// The variants differ only where their callers need them to: which kinds of value count (strings only, strings and
// numbers, anything), and how "none" is told ('' or undefined; callers add `?? null` or `?? 0` themselves).

export function isPresent(value: unknown): boolean {
  return value !== null && value !== undefined;
}

/** The first value that is neither null nor undefined. */
export function firstPresent(...values: unknown[]): unknown {
  for (const value of values) if (value !== null && value !== undefined) return value;
  return undefined;
}

/** Neither null, undefined nor the empty text ('  ' and 0 count as filled). */
export function isFilled(value: unknown): boolean {
  return value !== null && value !== undefined && value !== '';
}

/** The first value that `isFilled` accepts. */
export function firstFilled(...values: unknown[]): unknown {
  for (const value of values) if (isFilled(value)) return value;
  return undefined;
}

// ---- texts ---------------------------------------------------------------------------------------------------

/** A string, trimmed; anything else ''. */
export function trimmedString(value: unknown): string {
  return typeof value === 'string' ? value.trim() : '';
}

/** A string, trimmed and lowercased; anything else ''. */
export function lowerString(value: unknown): string {
  return trimmedString(value).toLowerCase();
}

/** A string trimmed, or a finite number as its text; anything else ''. */
export function scalarText(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

/** A string as it is, untrimmed; anything else ''. */
export function stringValue(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** A string trimmed, or any number (NaN and the infinities too) as its text; anything else ''. */
export function stringOrNumberText(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  return typeof value === 'number' ? String(value) : '';
}

/** Any value but null and undefined as its trimmed `String()`; those two give ''. */
export function looseText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value).trim();
}

/** Any value but null and undefined as its `String()`, untrimmed; those two give ''. */
export function toText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

/** A string, trimmed; blank strings and anything else give undefined. */
export function nonBlankString(value: unknown): string | undefined {
  return trimmedString(value) || undefined;
}

/** `scalarText`, with '' given as undefined. */
export function nonBlankText(value: unknown): string | undefined {
  return scalarText(value) || undefined;
}

/** The first non-blank string among the values, trimmed. */
export function firstString(...values: unknown[]): string | undefined {
  for (const value of values) {
    const text = trimmedString(value);
    if (text) return text;
  }
  return undefined;
}

/** The first string that is not blank, as it is (untrimmed). */
export function firstNonBlankString(...values: unknown[]): string | undefined {
  for (const value of values) if (typeof value === 'string' && value.trim()) return value;
  return undefined;
}

/** Null, undefined, or a blank string. */
export function isBlank(value: unknown): boolean {
  return value === undefined || value === null || (typeof value === 'string' && !value.trim());
}

/** The first value with a non-blank `scalarText`, as that text. */
export function firstText(...values: unknown[]): string | undefined {
  for (const value of values) {
    const text = scalarText(value);
    if (text) return text;
  }
  return undefined;
}

// ---- numbers -------------------------------------------------------------------------------------------------

/** A number, or a non-blank numeric text, that is finite and above 0; else undefined. */
export function positiveNumber(value: unknown): number | undefined {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isFinite(number) && number > 0 ? number : undefined;
}

/** `positiveNumber` for whole numbers only. */
export function positiveInteger(value: unknown): number | undefined {
  const number = positiveNumber(value);
  return number !== undefined && Number.isInteger(number) ? number : undefined;
}

/**
 * What `Number()` makes of the value, when finite and above 0; null, undefined, '' and flags give undefined.
 * Unlike `positiveNumber` this takes anything else `Number()` reads, such as a one-number array.
 */
export function positiveNumeric(value: unknown): number | undefined {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return undefined;
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : undefined;
}

/** `positiveNumeric` for whole numbers only. */
export function positiveWholeNumeric(value: unknown): number | undefined {
  const number = positiveNumeric(value);
  return number !== undefined && Number.isInteger(number) ? number : undefined;
}

/** The first value that `positiveWholeNumeric` reads, as that number. */
export function firstPositiveWhole(...values: unknown[]): number | undefined {
  for (const value of values) {
    const number = positiveWholeNumeric(value);
    if (number !== undefined) return number;
  }
  return undefined;
}

/** The largest of the values that `positiveNumeric` reads; 0 for none. */
export function largestPositiveNumeric(...values: unknown[]): number {
  let best = 0;
  for (const value of values) {
    const number = positiveNumeric(value);
    if (number !== undefined && number > best) best = number;
  }
  return best;
}

/** A number (not a numeric text) that is finite and above 0. */
export function isPositiveNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value) && value > 0;
}

/** A number, or a non-blank numeric text, when finite; else the fallback. */
export function toNumber(value: unknown, fallback = 0): number {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
  return Number.isFinite(number) ? number : fallback;
}

/** true, 1, or a text "1", "true", "yes" or "on" in any case. */
export function flagOn(value: unknown): boolean {
  if (value === true || value === 1) return true;
  return typeof value === 'string' && ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase());
}

/** `flagOn`, and the text "y" too. */
export function parseFlag(value: unknown): boolean {
  return flagOn(value) || (typeof value === 'string' && value.trim().toLowerCase() === 'y');
}

export function isTruthyFlag(value: unknown): boolean {
  return value === true || value === 1 || value === '1';
}

const ZONELESS = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?(?:\.\d+)?$/;

/** A backend date; a text without a zone in the year-month-day hours:minutes:seconds form is UTC. */
export function parseListDate(value: unknown): Date | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : value;
  if (typeof value === 'number') return Number.isFinite(value) ? new Date(value) : null;
  const raw = scalarText(value);
  if (!raw) return null;
  const zoneless = ZONELESS.exec(raw);
  const time = zoneless
    ? Date.UTC(+zoneless[1], +zoneless[2] - 1, +zoneless[3], +zoneless[4], +zoneless[5], +(zoneless[6] ?? 0))
    : Date.parse(raw);
  return Number.isNaN(time) ? null : new Date(time);
}

/** The Russian form of a noun for a count: one (1, 21), few (2–4, 22–24) or many (0, 5–20, 25…). */
export function pluralRu(count: number, forms: readonly [string, string, string]): string {
  const n = Math.abs(Math.trunc(count));
  const tens = n % 100;
  const ones = n % 10;
  if (ones === 1 && tens !== 11) return forms[0];
  if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) return forms[1];
  return forms[2];
}
