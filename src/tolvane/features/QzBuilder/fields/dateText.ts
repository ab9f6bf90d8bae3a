// The texts the native date and date-time inputs take: a date object as its local day (and time), text as it is,
// nothing as the empty text.
export const DATE_PATTERN = /^\d{4}-\d{2}-\d{2}$/;

const pad = (value: number) => String(value).padStart(2, '0');

export function localDateText(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export function localDateTimeText(date: Date, withSeconds: boolean): string {
  const text = `${localDateText(date)}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
  return withSeconds ? `${text}:${pad(date.getSeconds())}` : text;
}

const validDate = (value: Date) => !Number.isNaN(value.getTime());

/** What a date input shows for a value. */
export function shownDate(value: Date | string | null | undefined): string {
  if (value instanceof Date) return validDate(value) ? localDateText(value) : '';
  return typeof value === 'string' ? value : '';
}

/** What a date-time input shows for a value. */
export function shownDateTime(value: Date | string | null | undefined, withSeconds: boolean): string {
  if (value instanceof Date) return validDate(value) ? localDateTimeText(value, withSeconds) : '';
  return typeof value === 'string' ? value : '';
}
