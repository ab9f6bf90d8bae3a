// A calendar library's date object as a plain Date.

/** A calendar value as a Date: its own conversion, else its number, else its ISO text; null when none is valid. */
export function calendarValueToDate(value: unknown): Date | null {
  if (value === null || value === undefined) return null;
  const record = value as { toDate?: () => unknown; valueOf?: () => unknown; toISOString?: () => unknown };
  const tries: Array<() => unknown> = [
    () => (typeof record.toDate === 'function' ? record.toDate() : null),
    () => (typeof record.valueOf === 'function' ? new Date(Number(record.valueOf())) : null),
    () => (typeof record.toISOString === 'function' ? new Date(String(record.toISOString())) : null),
  ];
  for (const attempt of tries) {
    try {
      const date = attempt();
      if (date instanceof Date && Number.isFinite(date.getTime())) return date;
    } catch {
      /* the next conversion */
    }
  }
  return null;
}
