// Dates of table cells: reading numbers and texts, the named formats, PHP-style patterns and the relative text.
import { TABLE_TEXTS } from './tableTexts';

export interface ParsedDate {
  date: Date;
  hasTime: boolean;
}

const BARE_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
const LOCAL_DATE_TIME = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?$/;

export function parseDateValue(value: unknown): ParsedDate | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : { date: value, hasTime: true };
  const text = typeof value === 'string' ? value.trim() : '';
  const number = typeof value === 'number' ? value : text && /^-?\d+(\.\d+)?$/.test(text) ? Number(text) : NaN;
  if (Number.isFinite(number)) {
    return { date: new Date(Math.abs(number) < 1e11 ? number * 1000 : number), hasTime: true };
  }
  if (!text || text.startsWith('0000-00-00')) return null;
  const bare = BARE_DATE.exec(text);
  if (bare) return { date: new Date(Number(bare[1]), Number(bare[2]) - 1, Number(bare[3])), hasTime: false };
  const local = LOCAL_DATE_TIME.exec(text);
  if (local) {
    const [, y, m, d, h, i, s] = local.map(Number);
    const date = new Date(y, m - 1, d, h, i, Number.isNaN(s) ? 0 : s);
    return { date, hasTime: h !== 0 || i !== 0 || (!Number.isNaN(s) && s !== 0) };
  }
  const parsed = new Date(text.replace(/^(\d{4}-\d{2}-\d{2}) /, '$1T'));
  return Number.isNaN(parsed.getTime()) ? null : { date: parsed, hasTime: true };
}

const pad = (value: number) => String(value).padStart(2, '0');

/** A pattern of the letters Y y m n d j H G i s F M; a backslash escapes the next character. */
export function formatPattern(date: Date, pattern: string): string {
  let out = '';
  for (let index = 0; index < pattern.length; index += 1) {
    const char = pattern[index];
    if (char === '\\' && index + 1 < pattern.length) {
      index += 1;
      out += pattern[index];
      continue;
    }
    const month = TABLE_TEXTS.monthsGenitive[date.getMonth()];
    const parts: Record<string, string> = {
      Y: String(date.getFullYear()),
      y: pad(date.getFullYear() % 100),
      m: pad(date.getMonth() + 1),
      n: String(date.getMonth() + 1),
      d: pad(date.getDate()),
      j: String(date.getDate()),
      H: pad(date.getHours()),
      G: String(date.getHours()),
      i: pad(date.getMinutes()),
      s: pad(date.getSeconds()),
      F: month,
      M: month.slice(0, 3),
    };
    out += Object.hasOwn(parts, char) ? parts[char] : char;
  }
  return out;
}

const dayStart = (date: Date) => new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
const DAY = 86_400_000;

export function relativeText(date: Date, hasTime: boolean, now: Date): string {
  const seconds = Math.round((date.getTime() - now.getTime()) / 1000);
  const time = `${pad(date.getHours())}:${pad(date.getMinutes())}`;
  const days = Math.round((dayStart(date) - dayStart(now)) / DAY);
  const texts = TABLE_TEXTS.relative;
  if (seconds === 0) return texts.justNow;
  if (seconds > 0) {
    if (seconds < 60) return texts.inSeconds;
    if (seconds < 3600) return texts.inMinutes(Math.floor(seconds / 60));
    if (days === 0) return texts.todayAt(time);
    if (days === 1) return texts.tomorrowAt(time);
    if (days === 2) return texts.afterTomorrowAt(time);
  } else {
    if (seconds > -60) return texts.justNow;
    if (seconds > -3600) return texts.minutesAgo(Math.floor(-seconds / 60));
    if (days === 0) return texts.todayAt(time);
    if (days === -1) return texts.yesterdayAt(time);
    if (days === -2) return texts.beforeYesterdayAt(time);
  }
  let text = `${pad(date.getDate())} ${TABLE_TEXTS.monthsGenitive[date.getMonth()]}`;
  if (date.getFullYear() !== now.getFullYear()) text += ` ${date.getFullYear()}`;
  if (seconds > 0 && hasTime) text += ` в ${time}`;
  return text;
}

export function formatDateValue(parsed: ParsedDate, kind: 'date' | 'datetime', format: string, now: Date): string {
  const { date, hasTime } = parsed;
  switch (format.trim().toLowerCase()) {
    case '':
      return kind === 'date' || !hasTime ? date.toLocaleDateString() : date.toLocaleString();
    case 'relative':
    case 'human':
    case 'ago':
      return relativeText(date, hasTime, now);
    case 'date':
    case 'short_date':
      return formatPattern(date, 'd.m.Y');
    case 'datetime':
    case 'date_time':
    case 'short_datetime':
      return formatPattern(date, 'd.m.Y H:i');
    case 'time':
      return formatPattern(date, 'H:i');
    case 'sql':
      return formatPattern(date, kind === 'date' ? 'Y-m-d' : 'Y-m-d H:i:s');
    case 'iso':
    case 'iso8601':
    case 'rfc3339':
      return date.toISOString();
    default:
      return formatPattern(date, format);
  }
}
