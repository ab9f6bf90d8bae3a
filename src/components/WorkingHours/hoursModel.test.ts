import { describe, expect, it } from 'vitest';
import { boundedNumber, editedCalendarOf, hoursOn, linesOf, sameWeekdays, setDayEnd } from './hoursModel';

describe('working hours model', () => {
  it('around the clock off without calendars creates the Monday-Friday default', () => {
    const next = hoursOn({ calendars: [] }, { enabled: false }, null, 'Europe/Moscow');
    expect(next.policy).toEqual({ enabled: true, calendar_code: 'support_hours' });
    expect(next.calendar).toEqual({
      code: 'support_hours',
      title: 'Часы работы поддержки',
      timezone: 'Europe/Moscow',
      week: {
        mon: [['09:00', '18:00']],
        tue: [['09:00', '18:00']],
        wed: [['09:00', '18:00']],
        thu: [['09:00', '18:00']],
        fri: [['09:00', '18:00']],
        sat: [],
        sun: [],
      },
    });
  });
  it('takes the first offered calendar, or only enables a policy that has one', () => {
    const schedule = { calendars: [{ code: 'c1', title: 'Один', timezone: '', week: { sat: [['10:00', '12:00']] } }] };
    expect(hoursOn(schedule, {}, null, 'UTC').calendar?.code).toBe('c1');
    expect(hoursOn(schedule, { calendar_code: 'x' }, null, 'UTC')).toEqual({
      policy: { calendar_code: 'x', enabled: true },
      calendar: null,
    });
  });
  it('keeps only the first interval of a day', () => {
    const schedule = {
      calendars: [
        {
          code: 'c',
          week: {
            mon: [
              ['08:00', '12:00'],
              ['13:00', '17:00'],
            ],
            tue: 'bad',
          },
        },
      ],
    };
    const calendar = editedCalendarOf(schedule, { calendar_code: 'c' }, 'UTC');
    expect(calendar?.week.mon).toEqual([['08:00', '12:00']]);
    expect(calendar?.week.tue).toEqual([]);
    expect(calendar?.timezone).toBe('UTC');
    expect(editedCalendarOf(schedule, { calendar_code: 'other' }, 'UTC')).toBeNull();
  });
  it('copies Monday to the weekdays and edits one end of a day', () => {
    const week = setDayEnd(
      sameWeekdays({ mon: [], tue: [], wed: [], thu: [], fri: [], sat: [], sun: [] }),
      'sat',
      1,
      '15:00',
    );
    expect(week.fri).toEqual([['09:00', '18:00']]);
    expect(week.sat).toEqual([['09:00', '15:00']]);
  });
  it.each([
    ['abc', 20160, 0],
    ['30', 20160, 30],
    ['99999', 20160, 20160],
    ['-4', 365, 0],
  ])('number field %j', (text, max, value) => expect(boundedNumber(text, max)).toBe(value));
  it('names two channel titles and counts the rest', () => {
    const [line] = linesOf({ entrypoints: [{ code: 'b', channel_titles: ['A', 'B', 'C', 'D'] }] }, ' и ещё ');
    expect([line.name, line.channels]).toEqual(['b', 'A, B и ещё 2']);
  });
});
