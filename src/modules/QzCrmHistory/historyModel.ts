// The history's pure readings: the call summary's meta rows, the status badge tone, the item time and the
// technical details text.
import { HISTORY_TEXTS as T } from './texts';

export interface CallSummary {
  rows: { label: string; value: string }[];
  rest: string;
}

const HIDDEN_LABELS = ['клиент', 'номер', 'телефон', 'phone', 'tel'];

export function parseCallSummary(summary: string): CallSummary {
  const rows: CallSummary['rows'] = [];
  const rest: string[] = [];
  for (const raw of summary.split('·')) {
    const part = raw.trim();
    if (!part) continue;
    const match = /^([^:]{1,40}):(.*)$/s.exec(part);
    if (!match) {
      rest.push(part);
      continue;
    }
    const label = match[1].trim();
    const lower = label.toLowerCase();
    if (HIDDEN_LABELS.some((word) => lower.includes(word))) continue;
    const shown = lower.includes('оператор') ? T.operator : lower.includes('длительность') ? T.duration : label;
    rows.push({ label: shown, value: match[2].trim() });
  }
  return { rows, rest: rest.join(' ') };
}

export type BadgeTone = 'neutral' | 'destructive' | 'secondary' | 'outline';

export function callStatusTone(status: string): BadgeTone {
  const lower = status.toLowerCase();
  if (!lower) return 'neutral';
  if (['noanswer', 'fail', 'error', 'miss'].some((word) => lower.includes(word))) return 'destructive';
  if (['ok', 'success', 'answered'].some((word) => lower.includes(word))) return 'secondary';
  return 'outline';
}

const LOCAL_FORM = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,3}))?$/;

/** The moment a history time names, or null when it names none. */
export function historyDateOf(value: string): Date | null {
  const local = LOCAL_FORM.exec(value.trim());
  if (local) {
    const [, y, mo, d, h, mi, s, ms] = local;
    const millis = ms ? Number(ms.padEnd(3, '0')) : 0;
    return new Date(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(s), millis);
  }
  const parsed = new Date(value);
  return value.trim() && !Number.isNaN(parsed.getTime()) ? parsed : null;
}

export function historyTimeText(value: string): string {
  if (!value.trim()) return T.dash;
  const date = historyDateOf(value);
  return date ? date.toLocaleString() : value;
}

/** The record as indented JSON; a repeated object reads "[Circular]". */
export function detailsText(value: unknown): string {
  const seen = new WeakSet<object>();
  try {
    return JSON.stringify(
      value,
      (_key, item: unknown) => {
        if (item && typeof item === 'object') {
          if (seen.has(item)) return '[Circular]';
          seen.add(item);
        }
        return item;
      },
      2,
    );
  } catch {
    try {
      return String(value);
    } catch {
      return '[Unserializable]';
    }
  }
}
