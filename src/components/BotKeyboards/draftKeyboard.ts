// The composer's draft inline keyboard of link buttons: cleaning, limits, link normalisation, the editor's moves
// and the validation banner.
import { asRecord, type AnyRecord } from '../../lib/object';
import { normalizeStyle } from './buttons';
import type { DeliveryMode } from './replyKeyboard';
import { EDITOR_TEXTS as T } from './texts';

export const MAX_ROWS = 8;
export const MAX_IN_ROW = 4;
export const MAX_BUTTONS = 32;
export const MAX_TEXT = 64;

export type ButtonStyle = 'primary' | 'success' | 'danger' | undefined;

export interface DraftButton {
  text: string;
  url: string;
  style?: 'primary' | 'success' | 'danger';
}

export type DraftRows = DraftButton[][];

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** The editor's rows from a stored draft keyboard (buttons without text kept, so the banner can name them). */
export function draftRowsOf(keyboard: unknown): DraftRows {
  const record = asRecord(keyboard);
  if (!record || !Array.isArray(record.rows)) return [];
  return record.rows.filter(Array.isArray).map((row: unknown[]) =>
    row.map((entry) => {
      const button = asRecord(entry) ?? {};
      const style = normalizeStyle(button.style);
      return { text: text(button.text), url: text(button.url), ...(style ? { style } : {}) };
    }),
  );
}

/** The keyboard sent with the message: buttons with text, empty rows dropped; null without buttons. */
export function cleanKeyboard(rows: DraftRows): AnyRecord | null {
  const out = rows
    .map((row) =>
      row
        .filter((button) => button.text.trim())
        .map((button) => ({
          text: button.text,
          url: button.url,
          action: { type: 'open_url', url: button.url },
          ...(button.style ? { style: button.style } : {}),
        })),
    )
    .filter((row) => row.length);
  return out.length ? { type: 'inline', rows: out } : null;
}

export const countButtons = (rows: DraftRows) => rows.reduce((sum, row) => sum + row.length, 0);

const HOST_LIKE = /^[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,}([:/?#].*)?$/;

export function normalizeLinkInput(value: string): string {
  const trimmed = value.trim();
  if (/^https?:\/\//i.test(trimmed)) return trimmed;
  if (HOST_LIKE.test(trimmed)) return `https://${trimmed}`;
  return trimmed;
}

/** Why a new button cannot go into the row (a new row when `row` is rows.length), or null. */
export function addRefusal(rows: DraftRows, row: number): string | null {
  if (countButtons(rows) >= MAX_BUTTONS) return T.maxButtons(MAX_BUTTONS);
  if (row >= rows.length) return rows.length >= MAX_ROWS ? T.maxRows(MAX_ROWS) : null;
  return rows[row].length >= MAX_IN_ROW ? T.maxInRow(MAX_IN_ROW) : null;
}

/** The form's check before storing: the warning to show, or null. */
export function formRefusal(textValue: string, link: string): string | null {
  if (!textValue.trim()) return T.enterText;
  if (!link.trim()) return T.enterLink;
  if (!/^https?:\/\//i.test(normalizeLinkInput(link))) return T.linkScheme;
  return null;
}

export interface Slot {
  row: number;
  col: number;
}

export type Move = 'left' | 'right' | 'up' | 'down';

/** The rows after moving a button, or a refusal text when the target row is full. */
export function moveButton(rows: DraftRows, at: Slot, move: Move): { rows: DraftRows; at: Slot } | string {
  const next = rows.map((row) => [...row]);
  const button = next[at.row]?.[at.col];
  if (!button) return { rows, at };
  if (move === 'left' || move === 'right') {
    const to = at.col + (move === 'left' ? -1 : 1);
    if (to < 0 || to >= next[at.row].length) return { rows, at };
    [next[at.row][at.col], next[at.row][to]] = [next[at.row][to], next[at.row][at.col]];
    return { rows: next, at: { row: at.row, col: to } };
  }
  const target = at.row + (move === 'up' ? -1 : 1);
  if (target < 0 || target >= next.length) return { rows, at };
  if (next[target].length >= MAX_IN_ROW) return T.maxInRow(MAX_IN_ROW);
  next[at.row].splice(at.col, 1);
  next[target].push(button);
  return {
    rows: next.filter((row, index) => row.length || index === target),
    at: { row: target, col: next[target].length - 1 },
  };
}

export function bannerProblems(rows: DraftRows, mode: DeliveryMode): string[] {
  const found: string[] = [];
  const add = (problem: string) => {
    if (!found.includes(problem)) found.push(problem);
  };
  const all = rows.flat();
  if (all.length > MAX_BUTTONS) add(T.bannerMax(MAX_BUTTONS));
  for (const button of all) {
    const name = button.text.trim() || T.withoutText;
    if (!button.text.trim()) add(T.bannerNoText);
    if (!button.url.trim()) add(T.bannerNoUrl(name));
    else if (!/^https?:\/\//i.test(button.url.trim())) add(T.bannerScheme(name));
  }
  if (mode === 'fallback' && !all.some((button) => button.url.trim())) add(T.bannerFallback);
  return found.slice(0, 2);
}

export function fallbackPreview(rows: DraftRows, messageText: string): string {
  const lines = rows
    .flat()
    .filter((button) => button.text.trim() && button.url.trim())
    .map((button) => `• ${button.text.trim()} — ${button.url.trim()}`);
  return `${messageText.trim() || T.fallbackText}\n\n${T.fallbackLinks}\n${lines.join('\n')}`;
}

/** Whether an inline keyboard holds at least one button with a label. */
export function keyboardHasButtons(keyboard: unknown): boolean {
  const record = asRecord(keyboard);
  if (!record || record.type !== 'inline') return false;
  const rows = Array.isArray(record.rows)
    ? record.rows
    : Array.isArray(record.inline_keyboard)
      ? record.inline_keyboard
      : [];
  return rows.some(
    (row) =>
      Array.isArray(row) &&
      row.some((button) => {
        const text = asRecord(button)?.text;
        return typeof text === 'string' && Boolean(text.trim());
      }),
  );
}
