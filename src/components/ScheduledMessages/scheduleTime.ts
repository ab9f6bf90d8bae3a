// The schedule sheet's times: the picker's local "YYYY-MM-DDTHH:MM", the earliest and default moments, and the
// value sent to the backend (local time with the offset the device has at that moment, so a moment on the other
// side of a daylight-saving change carries its own offset).
import { localTimeZone, toLocalInputValue, toLocalIsoWithOffset } from '../TargetSelection/scheduleDates';

const MINUTE = 60_000;
const PICKER = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::\d{2}(?:\.\d+)?)?$/;

export { localTimeZone };

/** Now plus 60 s, rounded up to a whole minute. */
export function earliestAllowed(now: number): Date {
  return new Date(Math.ceil((now + MINUTE) / MINUTE) * MINUTE);
}

/** Now plus ten minutes, seconds zeroed. */
export function defaultMoment(now: number): Date {
  return new Date(Math.floor((now + 10 * MINUTE) / MINUTE) * MINUTE);
}

/** A picker value (a blank between date and time allowed) as a local moment; null when it does not read. */
export function parsePickerValue(value: string | null | undefined): Date | null {
  const match = PICKER.exec(
    String(value ?? '')
      .trim()
      .replace(' ', 'T'),
  );
  if (!match) return null;
  const [year, month, day, hours, minutes] = match.slice(1).map(Number);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59) return null;
  const date = new Date(year, month - 1, day, hours, minutes, 0, 0);
  return date.getDate() === day || date.getHours() !== hours ? date : null;
}

export const toPickerValue = (date: Date): string => toLocalInputValue(date);

/** The sheet's starting value: the given time, else the default moment. */
export function initialPickerValue(initial: string | null | undefined, now: number): string {
  const given = parsePickerValue(initial);
  return toPickerValue(given ?? defaultMoment(now));
}

/** A chosen moment, never earlier than the earliest allowed one. */
export function clampToEarliest(date: Date, now: number): Date {
  const earliest = earliestAllowed(now);
  return date.getTime() < earliest.getTime() ? earliest : date;
}

/** A local moment from a day and a wall-clock time (a time skipped by a clock change reads as the later one). */
export function atDayAndTime(day: Date, hours: number, minutes: number): Date {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate(), hours, minutes, 0, 0);
}

export interface ScheduleValue {
  scheduled_at: string;
  timezone: string;
}

export type ScheduleCheck = { ok: true; value: ScheduleValue } | { ok: false; reason: 'invalid' | 'past' };

/** What "В этот чат" sends for a picker value, or why it cannot. */
export function checkSchedule(value: string, now: number, zone: string = localTimeZone()): ScheduleCheck {
  const date = parsePickerValue(value);
  if (!date) return { ok: false, reason: 'invalid' };
  if (date.getTime() < earliestAllowed(now).getTime()) return { ok: false, reason: 'past' };
  return { ok: true, value: { scheduled_at: toLocalIsoWithOffset(date), timezone: zone || 'UTC' } };
}

/** Hours of the earliest day whose last minute is already too early. */
export function hourDisabled(day: Date, hour: number, now: number): boolean {
  return atDayAndTime(day, hour, 59).getTime() < earliestAllowed(now).getTime();
}

export function minuteDisabled(day: Date, hour: number, minute: number, now: number): boolean {
  return atDayAndTime(day, hour, minute).getTime() < earliestAllowed(now).getTime();
}

const RU = 'ru-RU';

/** The header's moment: "25 декабря, 18:30". */
export function headerMomentOf(date: Date | null): string {
  if (!date) return '';
  return new Intl.DateTimeFormat(RU, { day: 'numeric', month: 'long', hour: '2-digit', minute: '2-digit' }).format(
    date,
  );
}

/** The picker's summary: "чт, 25 декабря · 18:30". */
export function summaryOf(date: Date): string {
  const day = new Intl.DateTimeFormat(RU, { weekday: 'short', day: 'numeric', month: 'long' }).format(date);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${day} · ${two(date.getHours())}:${two(date.getMinutes())}`;
}
