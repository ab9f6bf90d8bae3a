// Date and date-time values of builder forms: normalisation to local texts, validation and bounds.
import { FORM_TEXTS } from './texts';

const DATE_SHAPE = /^(\d{4})-(\d{2})-(\d{2})$/;
const LOCAL_DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?/;
const LOOKS_LIKE_DATE_TIME = /^\d{4}-\d{2}-\d{2}[T ]\d{2}:\d{2}/;
const ZONED = /(Z|[+-]\d{2}:?\d{2})$/i;

const pad = (n: number, width = 2) => String(n).padStart(width, '0');

function isRealDay(year: number, month: number, day: number): boolean {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const probe = new Date(Date.UTC(year, month - 1, day));
  return probe.getUTCFullYear() === year && probe.getUTCMonth() === month - 1 && probe.getUTCDate() === day;
}

function localDateText(date: Date): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

function localDateTimeText(date: Date, withSeconds: boolean): string {
  const base = `${localDateText(date)}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
  return withSeconds ? `${base}:${pad(date.getSeconds())}` : base;
}

/** YYYY-MM-DD of a real calendar day (from the first ten characters of a text, or a date object's local day). */
export function normalizeDate(value: unknown): string | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : localDateText(value);
  if (typeof value !== 'string') return null;
  const head = value.trim().slice(0, 10);
  const match = DATE_SHAPE.exec(head);
  if (!match) return null;
  return isRealDay(Number(match[1]), Number(match[2]), Number(match[3])) ? head : null;
}

/** A local date and time built from its parts, or null when that local time does not exist (a clock change gap). */
function existingLocal(parts: number[]): Date | null {
  const [year, month, day, hours, minutes, seconds] = parts;
  if (!isRealDay(year, month, day) || hours > 23 || minutes > 59 || seconds > 59) return null;
  const date = new Date(year, month - 1, day, hours, minutes, seconds);
  date.setFullYear(year);
  const same =
    date.getFullYear() === year &&
    date.getMonth() === month - 1 &&
    date.getDate() === day &&
    date.getHours() === hours &&
    date.getMinutes() === minutes &&
    date.getSeconds() === seconds;
  return same ? date : null;
}

function readInstant(text: string): Date | null {
  // A numeric offset without its colon (+0300) is not read the same way by every engine.
  const iso = text.replace(/([+-]\d{2})(\d{2})$/, '$1:$2');
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** The local date-time as a Date, or null; a shared step of normalisation and bound comparison. */
function dateTimeInstant(value: unknown): Date | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : value;
  if (typeof value !== 'string') return null;
  let text = value.trim();
  if (!text.includes('T')) text = text.replace(/^(\d{4}-\d{2}-\d{2})\s+/, '$1T');
  if (ZONED.test(text) || text.includes('.')) return readInstant(text);
  const match = LOCAL_DATE_TIME.exec(text);
  if (!match) return null;
  return existingLocal(match.slice(1, 7).map((part) => (part === undefined ? 0 : Number(part))));
}

/** YYYY-MM-DDTHH:mm (or with :ss) in local time; instants (Z, an offset, fractions) are converted. */
export function normalizeDateTime(value: unknown, withSeconds: boolean): string | null {
  const instant = dateTimeInstant(value);
  return instant ? localDateTimeText(instant, withSeconds) : null;
}

export function isEmptyDateValue(value: unknown): boolean {
  return value === null || value === undefined || (typeof value === 'string' && value.trim() === '');
}

export interface DateBounds {
  min: string | null;
  max: string | null;
  /** Both set and min later than max: no range check. */
  crossed: boolean;
}

export function dateBounds(min: unknown, max: unknown): DateBounds {
  const low = normalizeDate(min);
  const high = normalizeDate(max);
  return { min: low, max: high, crossed: low !== null && high !== null && low > high };
}

export function dateTimeBounds(min: unknown, max: unknown, withSeconds: boolean): DateBounds {
  const low = normalizeDateTime(min, withSeconds);
  const high = normalizeDateTime(max, withSeconds);
  const crossed = low !== null && high !== null && localMillis(low) > localMillis(high);
  return { min: low, max: high, crossed };
}

function localMillis(text: string): number {
  return dateTimeInstant(text)?.getTime() ?? NaN;
}

/** The error of a non-empty date value, or null. */
export function dateError(value: unknown, min: unknown, max: unknown): string | null {
  const date = normalizeDate(value);
  if (date === null) {
    const head = typeof value === 'string' ? value.trim().slice(0, 10) : '';
    return DATE_SHAPE.test(head) ? FORM_TEXTS.badDate : FORM_TEXTS.dateFormat;
  }
  const bounds = dateBounds(min, max);
  if (bounds.crossed) return null;
  if (bounds.min !== null && date < bounds.min) return FORM_TEXTS.dateMin(bounds.min);
  if (bounds.max !== null && date > bounds.max) return FORM_TEXTS.dateMax(bounds.max);
  return null;
}

/** The error of a non-empty date-time value, or null. */
export function dateTimeError(value: unknown, min: unknown, max: unknown, withSeconds: boolean): string | null {
  const normal = normalizeDateTime(value, withSeconds);
  if (normal === null) {
    if (typeof value === 'string' && LOOKS_LIKE_DATE_TIME.test(value.trim())) return FORM_TEXTS.badDateTime;
    return withSeconds ? FORM_TEXTS.dateTimeFormatSeconds : FORM_TEXTS.dateTimeFormat;
  }
  const bounds = dateTimeBounds(min, max, withSeconds);
  if (bounds.crossed) return null;
  const at = localMillis(normal);
  if (bounds.min !== null && at < localMillis(bounds.min)) return FORM_TEXTS.dateTimeMin(bounds.min);
  if (bounds.max !== null && at > localMillis(bounds.max)) return FORM_TEXTS.dateTimeMax(bounds.max);
  return null;
}

/** A runtime default for a date: valid and within each bound that is set. */
export function dateDefault(value: unknown, min: unknown, max: unknown): string | null {
  const date = normalizeDate(value);
  if (date === null) return null;
  const low = normalizeDate(min);
  const high = normalizeDate(max);
  if ((low !== null && date < low) || (high !== null && date > high)) return null;
  return date;
}

/** A runtime default for a date-time: valid and within the bounds, unless they are crossed. */
export function dateTimeDefault(value: unknown, min: unknown, max: unknown, withSeconds: boolean): string | null {
  const normal = normalizeDateTime(value, withSeconds);
  if (normal === null) return null;
  return dateTimeError(normal, min, max, withSeconds) === null ? normal : null;
}
