// The working-hours window's rules as plain functions: calendars, the default week, turning hours on.
import { asRecord, type AnyRecord } from '../../api/records';
import { scalarText } from '../../lib/values';
import { DAYS, DEFAULT_CALENDAR_CODE, DEFAULT_CALENDAR_TITLE, type DayKey } from './texts';

export type Interval = [string, string];
export type Week = Record<DayKey, Interval[]>;

export interface EditedCalendar {
  code: string;
  title: string;
  timezone: string;
  week: Week;
}

export const WORK_DAY: Interval = ['09:00', '18:00'];
const WEEKDAYS: DayKey[] = ['mon', 'tue', 'wed', 'thu', 'fri'];

const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];

function intervalOf(value: unknown): Interval | null {
  if (!Array.isArray(value) || value.length < 2) return null;
  return [scalarText(value[0]), scalarText(value[1])];
}

/** A week with only the first interval of each day kept (a day is one interval or off). */
export function firstIntervals(value: unknown): Week {
  const week = asRecord(value) ?? {};
  const out = {} as Week;
  for (const [day] of DAYS) {
    const list = Array.isArray(week[day]) ? (week[day] as unknown[]) : [];
    const first = list.length ? intervalOf(list[0]) : null;
    out[day] = first ? [first] : [];
  }
  return out;
}

export function calendarsOf(schedule: AnyRecord | null): AnyRecord[] {
  return records(schedule?.calendars);
}

export function editedCalendarOf(
  schedule: AnyRecord | null,
  policy: AnyRecord,
  suggested: string,
): EditedCalendar | null {
  const code = scalarText(policy.calendar_code);
  if (!code) return null;
  const found = calendarsOf(schedule).find((entry) => scalarText(entry.code) === code);
  if (!found) return null;
  return {
    code,
    title: scalarText(found.title),
    timezone: scalarText(found.timezone) || suggested,
    week: firstIntervals(found.week),
  };
}

export function defaultCalendar(timezone: string): EditedCalendar {
  const week = {} as Week;
  for (const [day] of DAYS) week[day] = WEEKDAYS.includes(day) ? [[...WORK_DAY]] : [];
  return { code: DEFAULT_CALENDAR_CODE, title: DEFAULT_CALENDAR_TITLE, timezone, week };
}

/**
 * "Around the clock" off: a policy without a calendar takes the first offered one, else the default week (which
 * then becomes the edited calendar); a policy with one is only enabled.
 */
export function hoursOn(
  schedule: AnyRecord | null,
  policy: AnyRecord,
  current: EditedCalendar | null,
  suggested: string,
): { policy: AnyRecord; calendar: EditedCalendar | null } {
  if (scalarText(policy.calendar_code)) return { policy: { ...policy, enabled: true }, calendar: current };
  const offered = calendarsOf(schedule)[0];
  const calendar = offered
    ? {
        code: scalarText(offered.code),
        title: scalarText(offered.title),
        timezone: scalarText(offered.timezone) || suggested,
        week: firstIntervals(offered.week),
      }
    : defaultCalendar(suggested);
  return { policy: { ...policy, enabled: true, calendar_code: calendar.code }, calendar };
}

export function setDay(week: Week, day: DayKey, on: boolean): Week {
  return { ...week, [day]: on ? [[...WORK_DAY]] : [] };
}

export function setDayEnd(week: Week, day: DayKey, end: 0 | 1, value: string): Week {
  const current: Interval = week[day][0] ? [...week[day][0]] : [...WORK_DAY];
  current[end] = value;
  return { ...week, [day]: [current] };
}

export function sameWeekdays(week: Week): Week {
  const monday: Interval = week.mon[0] ? [...week.mon[0]] : [...WORK_DAY];
  const out = { ...week };
  for (const day of WEEKDAYS) out[day] = [[...monday]];
  return out;
}

export interface LineRow {
  code: string;
  name: string;
  channels: string;
  ownPolicy: boolean;
  enabled: boolean;
  hoursText: string;
  openNow: boolean;
}

export function linesOf(schedule: AnyRecord | null, andMore: string): LineRow[] {
  return records(schedule?.entrypoints).map((line) => {
    const titles = Array.isArray(line.channel_titles) ? line.channel_titles.map(scalarText).filter(Boolean) : [];
    const extra = titles.length > 2 ? `${andMore}${titles.length - 2}` : '';
    return {
      code: scalarText(line.code),
      name: scalarText(line.name) || scalarText(line.code),
      channels: titles.slice(0, 2).join(', ') + extra,
      ownPolicy: Boolean(line.own_policy),
      enabled: Boolean(line.enabled),
      hoursText: scalarText(line.hours_text),
      openNow: Boolean(line.open_now),
    };
  });
}

/** A number field's value: what is not a number counts as 0, then kept within the bounds. */
export function boundedNumber(text: string, max: number): number {
  const value = Math.trunc(Number(text));
  if (!Number.isFinite(value) || value < 0) return 0;
  return Math.min(value, max);
}
