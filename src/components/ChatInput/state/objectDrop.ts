// A business object dropped on the text field: which object it names. The drag source writes it in one of a few
// forms ("QZOBJECT:" before JSON, "@OBJECT:" before the uuid, bare JSON, or a uri list of one of these).
import { OBJECT_TEXTS } from './attachmentTexts';

export const OBJECT_DROP_TYPES = ['application/x-qz-object', 'text/plain', 'text/uri-list'] as const;

const REF_KEYS = ['uuid', 'object_ref', 'objectRef', 'ref'] as const;

function refText(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

function parsedObject(text: string): Record<string, unknown> | null {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  const candidate: unknown = Array.isArray(parsed)
    ? (parsed as unknown[]).find((item) => item && typeof item === 'object')
    : parsed;
  return candidate && typeof candidate === 'object' && !Array.isArray(candidate)
    ? (candidate as Record<string, unknown>)
    : null;
}

/** The first line of a uri list that is not a comment. */
function firstUri(value: string): string {
  const line = value.split(/\r?\n/).find((entry) => entry.trim() && !entry.trim().startsWith('#'));
  return line?.trim() ?? '';
}

/** The object reference of one drop value, or '' when the value names no object. */
export function objectRefOfValue(raw: string): string {
  let value = raw.trim();
  if (value.startsWith('QZOBJECT:')) value = value.slice('QZOBJECT:'.length).trim();
  if (value.startsWith('@OBJECT:')) return value.slice('@OBJECT:'.length).trim();
  if (!value.startsWith('{') && !value.startsWith('[')) return '';
  const record = parsedObject(value);
  if (!record) return '';
  for (const key of REF_KEYS) {
    const ref = refText(record[key]);
    if (ref) return ref;
  }
  return '';
}

/** The drop's object reference: the first non-empty value among the types, read as above; '' when none. */
export function objectRefOfDrop(getData: (type: string) => string): string {
  for (const type of OBJECT_DROP_TYPES) {
    let value = '';
    try {
      value = getData(type) ?? '';
    } catch {
      value = '';
    }
    if (type === 'text/uri-list') value = firstUri(value);
    if (value.trim()) return objectRefOfValue(value);
  }
  return '';
}

/** The attributes that make the text field a drop target of the object service. */
export const OBJECT_DROP_ATTRIBUTES = {
  'data-qz-object-drop': 'true',
  'data-qz-object-accept': '*',
  'data-qz-object-hint': OBJECT_TEXTS.hint,
  'data-qz-object-no-render': 'true',
  'data-qz-object-no-scan': '1',
  'data-qz-object-custom': 'true',
  'data-qz-object-chat-composer': 'true',
} as const;
