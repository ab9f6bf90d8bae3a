// The working-hours bar's lines and texts.
import { asRecord } from '../../api/records';
import { HOURS_TEXTS as T } from './texts';
import { pluralRu } from '../../lib/values';

export interface WorkingLine {
  bot_code: string;
  name: string;
  open_now: boolean;
  open_until_text: string;
  opens_text: string;
}

const text = (value: unknown) => (typeof value === 'string' ? value.trim() : '');

export function readLines(answer: unknown): WorkingLine[] {
  const lines = asRecord(asRecord(answer)?.data)?.lines;
  if (!Array.isArray(lines)) return [];
  return lines
    .map(asRecord)
    .filter((line) => line !== null)
    .map((line) => ({
      bot_code: text(line.bot_code),
      name: text(line.name) || text(line.bot_code),
      open_now: line.open_now === true || line.open_now === 1 || line.open_now === '1',
      open_until_text: text(line.open_until_text),
      opens_text: text(line.opens_text),
    }));
}

export const lineState = (line: WorkingLine) => (line.open_now ? T.open : T.closed);

export function lineDetail(line: WorkingLine): string {
  if (line.open_now) return line.open_until_text || T.untilSchedule;
  return T.opensPrefix + (line.opens_text || T.bySchedule);
}

export function summaryOf(lines: WorkingLine[]): string {
  const open = lines.filter((line) => line.open_now).length;
  if (open === lines.length) {
    const noun = open % 10 === 1 && open % 100 !== 11 ? 'линии' : 'линиях';
    return `Работаете на ${open} ${noun}`;
  }
  const closed = lines.length - open;
  let summary = `${closed} ${pluralRu(closed, ['линия', 'линии', 'линий'])} вне рабочего времени`;
  if (open > 0) summary += ` · ${open} ${pluralRu(open, ['открыта', 'открыты', 'открыто'])}`;
  return summary;
}

/** With two or more lines of one state and detail, that text once ("Работаете · до 18:00"), else null. */
export function commonTextOf(lines: WorkingLine[]): string | null {
  if (lines.length < 2) return null;
  const texts = new Set(lines.map((line) => `${lineState(line)} · ${lineDetail(line)}`));
  if (texts.size !== 1) return null;
  const [only] = [...texts];
  return only.charAt(0).toUpperCase() + only.slice(1);
}
