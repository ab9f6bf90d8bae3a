import { describe, expect, it } from 'vitest';
import { calendarValueToDate } from '../../tolvane/ui/date/calendarValue';
import { matchingFields } from './VariablePicker';

describe('variable catalogue and calendar values', () => {
  it.each([
    ['', 24],
    ['ДАТА', 3],
    ['peer_', 9],
    ['7900', 2],
    ['нет такого', 0],
  ])('%j matches %i fields by key, title or example', (query, count) => {
    expect(matchingFields(query)).toHaveLength(count);
  });

  it('reads a calendar value through its conversion, its number or its ISO text', () => {
    const at = new Date('2026-12-25T15:30:00Z');
    expect(calendarValueToDate({ toDate: () => at })?.getTime()).toBe(at.getTime());
    expect(calendarValueToDate({ toDate: () => 'x', valueOf: () => at.getTime() })?.getTime()).toBe(at.getTime());
    expect(calendarValueToDate({ valueOf: () => NaN, toISOString: () => '2026-12-25T15:30:00.000Z' })?.getTime()).toBe(
      at.getTime(),
    );
    expect(calendarValueToDate(null)).toBeNull();
    expect(calendarValueToDate({ valueOf: () => NaN })).toBeNull();
  });
});
