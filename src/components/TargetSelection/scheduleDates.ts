// Date helpers of the scheduling screens: the browser's zone, the value of a local date-time field, a date from a
// field, a local time with its zone offset, and the Russian text of a scheduled time.
import { asRecord } from '../../api/records';
import { TARGET_TEXTS } from './targetTexts';

const two = (value: number) => String(Math.trunc(Math.abs(value))).padStart(2, '0');

export function localTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

/** "2026-01-05T09:30" in local time. */
export function toLocalInputValue(date: Date): string {
  const year = String(date.getFullYear()).padStart(4, '0');
  return `${year}-${two(date.getMonth() + 1)}-${two(date.getDate())}T${two(date.getHours())}:${two(date.getMinutes())}`;
}

export function parseDateOrNull(value: unknown): Date | null {
  if (value === null || value === undefined || value === '') return null;
  const date = value instanceof Date ? new Date(value.getTime()) : new Date(String(value));
  return Number.isFinite(date.getTime()) ? date : null;
}

/** "2026-01-05T09:30:00+03:00": the local time with the zone's offset. */
export function toLocalIsoWithOffset(date: Date): string {
  const offset = -date.getTimezoneOffset();
  const sign = offset >= 0 ? '+' : '-';
  const zone = `${sign}${two(offset / 60)}:${two(offset % 60)}`;
  return `${toLocalInputValue(date)}:${two(date.getSeconds())}${zone}`;
}

/** A scheduled record's time in Russian ("05 янв., 09:30"); the text itself when it does not read. */
export function formatScheduledAt(record: unknown): string {
  const value = asRecord(record) ?? {};
  const local = typeof value.scheduled_at_local === 'string' ? value.scheduled_at_local : '';
  const utc = typeof value.scheduled_at_utc === 'string' ? value.scheduled_at_utc : '';
  const given = local || utc;
  if (!given) return TARGET_TEXTS.noTime;
  const date = new Date(given.replace(' ', 'T'));
  if (!Number.isFinite(date.getTime())) return given;
  return new Intl.DateTimeFormat('ru-RU', {
    day: '2-digit',
    month: 'short',
    hour: '2-digit',
    minute: '2-digit',
  }).format(date);
}
