// Task deadlines: the server's texts to the form's local "YYYY-MM-DDTHH:mm" and back, and how they read.
const pad = (value: number) => String(value).padStart(2, '0');

function localForm(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(
    date.getMinutes(),
  )}`;
}

const BARE_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
const NO_ZONE = /^(\d{4}-\d{2}-\d{2})[ T](\d{2}:\d{2})(:\d{2}(\.\d+)?)?$/;

export function normalizeTaskDate(value: unknown): string {
  const text = typeof value === 'string' ? value.trim() : '';
  if (!text || text === 'null' || text.startsWith('0000-00-00')) return '';
  if (BARE_DATE.test(text)) return `${text}T00:00`;
  const noZone = NO_ZONE.exec(text);
  const date = noZone ? new Date(`${noZone[1]}T${noZone[2]}${noZone[3] ?? ''}Z`) : new Date(text);
  return Number.isNaN(date.getTime()) ? '' : localForm(date);
}

export function toServerDate(local: string): string {
  if (!local) return '';
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/.exec(local);
  const date = match
    ? new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]), Number(match[4]), Number(match[5]))
    : new Date(Number.NaN);
  return Number.isNaN(date.getTime()) ? local.replace('T', ' ') : date.toISOString();
}

export interface LocalDateTime {
  /** "YYYY-MM-DD", or null. */
  date: string | null;
  /** "HH:mm", or null (midnight counts as no time). */
  time: string | null;
}

export function splitLocalDateTime(local: string): LocalDateTime {
  const [datePart = '', timePart = ''] = local.split('T');
  const valid = BARE_DATE.test(datePart) && !Number.isNaN(new Date(`${datePart}T00:00`).getTime());
  if (!valid) return { date: null, time: null };
  const time = /^\d{2}:\d{2}$/.test(timePart) && timePart !== '00:00' ? timePart : null;
  return { date: datePart, time };
}

export function joinLocalDateTime({ date, time }: LocalDateTime): string {
  if (!date) return '';
  return `${date}T${time ?? '00:00'}`;
}

const DAY_FORMAT = new Intl.DateTimeFormat('ru-RU', { day: '2-digit', month: '2-digit', year: 'numeric' });

export const NO_DEADLINE = 'Нет дедлайна';

export function formatDeadline(local: string): string {
  const { date, time } = splitLocalDateTime(local);
  if (!date) return NO_DEADLINE;
  const [year, month, day] = date.split('-').map(Number);
  const shown = DAY_FORMAT.format(new Date(year, month - 1, day));
  return time ? `${shown} ${time}` : shown;
}

/** The 48 half-hour slots of a day. */
export const TIME_SLOTS: readonly string[] = Array.from(
  { length: 48 },
  (_, index) => `${pad(Math.floor(index / 2))}:${index % 2 ? '30' : '00'}`,
);

export const dateKeyOf = (date: Date): string =>
  `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
