// A small local copy of the form format's date rules (normalisation, bounds and the default's bound check) that
// the runtime wrappers need. The form format module has the full rules; the wrappers switch to it when the two
// are joined, and these functions keep its names' meaning so the swap changes imports only.
import { localDateText, localDateTimeText } from './dateText';

const DATE_HEAD = /^(\d{4})-(\d{2})-(\d{2})/;
const DATE_TIME_HEAD = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?/;
const INSTANT = /(?:Z|[+-]\d{2}:?\d{2})$/i;

const pad = (value: number) => String(value).padStart(2, '0');

function realDay(year: number, month: number, day: number): boolean {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const probe = new Date(Date.UTC(year, month - 1, day));
  return probe.getUTCFullYear() === year && probe.getUTCMonth() === month - 1 && probe.getUTCDate() === day;
}

/** A value as the date text YYYY-MM-DD, or null when it is not a real calendar day. */
export function normalizeDateLocal(value: unknown): string | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : localDateText(value);
  if (typeof value !== 'string') return null;
  const match = DATE_HEAD.exec(value.trim());
  if (!match) return null;
  const [, year, month, day] = match.map(Number);
  return realDay(year, month, day) ? `${match[1]}-${match[2]}-${match[3]}` : null;
}

/** A value as the local date-time text (seconds kept only with `withSeconds`), or null. */
export function normalizeDateTimeLocal(value: unknown, withSeconds: boolean): string | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : localDateTimeText(value, withSeconds);
  if (typeof value !== 'string') return null;
  let text = value.trim();
  if (!text) return null;
  if (!text.includes('T')) text = text.replace(/^(\d{4}-\d{2}-\d{2}) +/, '$1T');
  if (INSTANT.test(text) || text.includes('.')) {
    const instant = new Date(text);
    return Number.isNaN(instant.getTime()) ? null : localDateTimeText(instant, withSeconds);
  }
  const match = DATE_TIME_HEAD.exec(text);
  if (!match) return null;
  const [year, month, day, hours, minutes] = match.slice(1, 6).map(Number);
  const seconds = match[6] === undefined ? 0 : Number(match[6]);
  if (!realDay(year, month, day) || hours > 23 || minutes > 59 || seconds > 59) return null;
  // A local time that the clock skips (a daylight-saving gap) does not exist.
  const local = new Date(year, month - 1, day, hours, minutes, seconds);
  if (local.getHours() !== hours || local.getMinutes() !== minutes || local.getDate() !== day) return null;
  const head = `${match[1]}-${match[2]}-${match[3]}T${match[4]}:${match[5]}`;
  return withSeconds ? `${head}:${pad(seconds)}` : head;
}

/** A date default that is valid and satisfies each bound that is set; otherwise null. */
export function dateDefaultLocal(value: unknown, min: unknown, max: unknown): string | null {
  const date = normalizeDateLocal(value);
  if (!date) return null;
  const low = normalizeDateLocal(min);
  const high = normalizeDateLocal(max);
  if (low && date < low) return null;
  if (high && date > high) return null;
  return date;
}

const instantOf = (text: string) => new Date(text).getTime();

/** A date-time default that is valid and within the bounds (crossed bounds are not checked); otherwise null. */
export function dateTimeDefaultLocal(value: unknown, min: unknown, max: unknown, withSeconds: boolean): string | null {
  const moment = normalizeDateTimeLocal(value, withSeconds);
  if (!moment) return null;
  const low = normalizeDateTimeLocal(min, withSeconds);
  const high = normalizeDateTimeLocal(max, withSeconds);
  if (low && high && instantOf(low) > instantOf(high)) return moment;
  if (low && instantOf(moment) < instantOf(low)) return null;
  if (high && instantOf(moment) > instantOf(high)) return null;
  return moment;
}
