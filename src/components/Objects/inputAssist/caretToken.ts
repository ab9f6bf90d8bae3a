// The "@OBJECT" token under the caret of a text field, and the chips of the references a text holds.
import { parseObjectReference, referenceViewMode, textReferenceMatches } from '../../../api/decoders/objectReference';

export type TokenMode = 'button' | 'type' | 'object';

export interface CaretToken {
  mode: TokenMode;
  start: number;
  end: number;
  text: string;
  typeQuery: string;
  typeCode: string;
  objectQuery: string;
}

const WORD = '@object';
const PREFIX = '@OBJECT:';

export function caretTokenOf(text: string, caret: number): CaretToken | null {
  const lower = text.toLowerCase();
  let start = lower.lastIndexOf(WORD, Math.max(0, caret - 1));
  while (start >= 0 && start > 0 && !/\s/.test(text[start - 1])) start = lower.lastIndexOf(WORD, start - 1);
  if (start < 0 || start >= caret) return null;
  const rest = text.slice(start);
  const blank = rest.search(/\s/);
  const end = blank < 0 ? text.length : start + blank;
  if (caret > end) return null;
  const token = text.slice(start, end);
  const base = { start, end, text: token, typeQuery: '', typeCode: '', objectQuery: '' };
  if (token.toUpperCase() === '@OBJECT') return { ...base, mode: 'button' };
  if (token.slice(0, PREFIX.length).toUpperCase() !== PREFIX) return null;
  const after = token.slice(PREFIX.length);
  const colon = after.indexOf(':');
  if (colon < 0) return { ...base, mode: 'type', typeQuery: after };
  return { ...base, mode: 'object', typeCode: after.slice(0, colon), objectQuery: after.slice(colon + 1) };
}

export interface ObjectChip {
  marker: string;
  uuid: string;
  viewMode: string;
  isValid: boolean;
}

export function chipsOf(text: string): ObjectChip[] {
  const seen = new Set<string>();
  const chips: ObjectChip[] = [];
  for (const { marker } of textReferenceMatches(text)) {
    if (seen.has(marker)) continue;
    seen.add(marker);
    const parsed = parseObjectReference(marker);
    chips.push({
      marker,
      uuid: parsed?.raw ?? marker,
      viewMode: referenceViewMode(parsed, 'compact'),
      isValid: parsed !== null,
    });
  }
  return chips;
}

/** The text with the first occurrence of the marker removed and blank runs collapsed. */
export function withoutMarker(text: string, marker: string): string {
  const at = text.indexOf(marker);
  if (at < 0) return text;
  return (text.slice(0, at) + text.slice(at + marker.length)).replace(/\s{2,}/g, ' ').trim();
}

/** Replaces the token with the choice, with blanks around it where the text has none; answers the caret too. */
export function withChoice(
  text: string,
  token: CaretToken,
  choice: string,
  pad = true,
): { text: string; caret: number } {
  const before = text.slice(0, token.start);
  const after = text.slice(token.end);
  const lead = pad && before !== '' && !/\s$/.test(before) ? ' ' : '';
  const tail = pad && after !== '' && !/^\s/.test(after) ? ' ' : '';
  const inserted = lead + choice + tail;
  return { text: before + inserted + after, caret: before.length + lead.length + choice.length };
}
