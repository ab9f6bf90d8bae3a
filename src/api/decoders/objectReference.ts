// Object references in text form: "@OBJECT:" + type code + ":" + token, then "&key:value" parameters.
import { emptyDict, isReservedKey, type Dict } from '../../lib/dict';

export const OBJECT_PREFIX = '@OBJECT:';

export interface ParsedObjectRef {
  /** The trimmed text, which is also the object's uuid. */
  raw: string;
  typeCode: string;
  token: string;
  params: Dict<string>;
}

export type ObjectViewMode = 'compact' | 'medium' | 'full';

const TYPE_CODE = /^[A-Z0-9_]+$/;
const TOKEN = /^[A-Z0-9-]+$/;
const PARAM_KEY = /^[A-Za-z0-9_]+$/;

export function parseObjectReference(value: unknown): ParsedObjectRef | null {
  if (typeof value !== 'string') return null;
  const raw = value.trim();
  if (!raw.startsWith(OBJECT_PREFIX) || raw.length === OBJECT_PREFIX.length) return null;
  const rest = raw.slice(OBJECT_PREFIX.length);
  const colon = rest.indexOf(':');
  if (colon <= 0) return null;
  const typeCode = rest.slice(0, colon).trim().toUpperCase();
  if (!TYPE_CODE.test(typeCode)) return null;
  const [first, ...others] = rest.slice(colon + 1).split('&');
  const token = (first ?? '').trim();
  if (!TOKEN.test(token)) return null;
  const params = emptyDict<string>();
  for (const piece of others) {
    const at = piece.indexOf(':');
    if (at < 1) continue;
    const key = piece.slice(0, at).trim();
    if (!PARAM_KEY.test(key) || isReservedKey(key)) continue;
    params[key] = piece.slice(at + 1).trim();
  }
  return { raw, typeCode, token, params };
}

export function buildObjectReference(
  typeCode: string,
  token: string,
  params: readonly [string, string][] = [],
): string {
  let text = `${OBJECT_PREFIX}${typeCode}:${token}`;
  for (const [key, value] of params) if (value) text += `&${key}:${value}`;
  return text;
}

export function normalizeObjectViewMode(value: unknown): ObjectViewMode {
  const mode = typeof value === 'string' ? value.trim().toLowerCase() : '';
  if (mode === 'medium' || mode === 'card') return 'medium';
  if (mode === 'full' || mode === 'large') return 'full';
  return 'compact';
}

/** The view mode a reference asks for inline: its `size`, else its `view` parameter. */
export function referenceViewMode(ref: ParsedObjectRef | null, fallback: string): ObjectViewMode {
  const asked = ref?.params.size || ref?.params.view;
  return normalizeObjectViewMode(asked || fallback);
}

const TEXT_REFERENCE = /@OBJECT:\S+/g;
// Punctuation that ends a sentence after a reference ("см. @OBJECT:QZ_TASK:T-1, …") belongs to the sentence.
const TRAILING_PUNCTUATION = /[.,;:!?)\]}»"']+$/;

/** Every "@OBJECT:" followed by non-blank characters, with its position. */
export function textReferenceMatches(text: string): { marker: string; index: number }[] {
  return [...text.matchAll(TEXT_REFERENCE)].map((match) => ({ marker: match[0], index: match.index ?? 0 }));
}

/** A reference written in running text: the match, else the match without the sentence's trailing punctuation. */
export function parseTextReference(marker: string): ParsedObjectRef | null {
  return parseObjectReference(marker) ?? parseObjectReference(marker.replace(TRAILING_PUNCTUATION, ''));
}
