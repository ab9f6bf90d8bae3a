import { afterEach, describe, expect, it } from 'vitest';
import { messagesWord } from './scheduledTexts';
import {
  checkSchedule,
  clampToEarliest,
  earliestAllowed,
  hourDisabled,
  initialPickerValue,
  minuteDisabled,
  parsePickerValue,
  toPickerValue,
} from './scheduleTime';

const savedZone = process.env.TZ;
afterEach(() => {
  process.env.TZ = savedZone;
});

describe('schedule times', () => {
  it('the earliest time at 10:00:30 is 10:02, and 10:01 is moved there', () => {
    process.env.TZ = 'Europe/Moscow';
    const now = new Date(2026, 11, 25, 10, 0, 30).getTime();
    expect(toPickerValue(earliestAllowed(now))).toBe('2026-12-25T10:02');
    expect(toPickerValue(clampToEarliest(new Date(2026, 11, 25, 10, 1), now))).toBe('2026-12-25T10:02');
    const day = new Date(2026, 11, 25);
    expect(hourDisabled(day, 9, now)).toBe(true);
    expect(hourDisabled(day, 10, now)).toBe(false);
    expect(minuteDisabled(day, 10, 1, now)).toBe(true);
    expect(minuteDisabled(day, 10, 2, now)).toBe(false);
  });

  it('sends 25 December 18:30 on a UTC+3 device with its offset and zone', () => {
    process.env.TZ = 'Europe/Moscow';
    const now = new Date(2026, 11, 20, 9, 0).getTime();
    expect(checkSchedule('2026-12-25T18:30', now, 'Europe/Moscow')).toEqual({
      ok: true,
      value: { scheduled_at: '2026-12-25T18:30:00+03:00', timezone: 'Europe/Moscow' },
    });
  });

  it('keeps the wall-clock time and takes the offset of the moment across a clock change', () => {
    process.env.TZ = 'Europe/Berlin';
    // Chosen on 24 October (summer time) for 26 October (winter time), and back the other way in March.
    const october = new Date(2026, 9, 24, 12, 0).getTime();
    expect(checkSchedule('2026-10-26T09:15', october, 'Europe/Berlin')).toMatchObject({
      value: { scheduled_at: '2026-10-26T09:15:00+01:00' },
    });
    const march = new Date(2026, 2, 28, 12, 0).getTime();
    expect(checkSchedule('2026-03-30T09:15', march, 'Europe/Berlin')).toMatchObject({
      value: { scheduled_at: '2026-03-30T09:15:00+02:00' },
    });
    // A default ten minutes ahead across the change is ten real minutes, not eleven or nine.
    const beforeChange = Date.UTC(2026, 9, 25, 0, 55);
    expect(initialPickerValue('', beforeChange)).toBe('2026-10-25T02:05');
  });

  it.each([
    ['', 'invalid'],
    ['2026-02-30T10:00', 'invalid'],
    ['2026-12-25T25:00', 'invalid'],
    ['2026-12-20T08:59', 'past'],
  ])('refuses %j as %s', (value, reason) => {
    process.env.TZ = 'Europe/Moscow';
    const now = new Date(2026, 11, 20, 9, 0).getTime();
    expect(checkSchedule(value, now)).toEqual({ ok: false, reason });
  });

  it('reads a blank between date and time, and falls back to the default for unreadable values', () => {
    process.env.TZ = 'Europe/Moscow';
    const now = new Date(2026, 11, 20, 9, 0, 40).getTime();
    expect(toPickerValue(parsePickerValue('2026-12-25 18:30:00') as Date)).toBe('2026-12-25T18:30');
    expect(initialPickerValue('soon', now)).toBe('2026-12-20T09:10');
  });

  it.each([
    [1, 'сообщение'],
    [3, 'сообщения'],
    [5, 'сообщений'],
    [12, 'сообщений'],
    [21, 'сообщение'],
    [0, 'сообщений'],
  ])('counts %i as %s', (n, word) => expect(messagesWord(n)).toBe(word));
});
