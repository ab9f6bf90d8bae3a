// The stored forms of a rich-text document and the one the editor takes.
import { isPlainObject, type AnyRecord } from '../../../../../lib/object';

export interface EditorDocument extends AnyRecord {
  blocks: AnyRecord[];
  time?: number;
  version?: string;
}

const blocksOf = (list: unknown[]): AnyRecord[] => list.filter(isPlainObject);

/** JSON text, an array of blocks, a document, or an object whose `data` is a document; else no blocks. */
export function normalizeDocument(value: unknown): EditorDocument {
  let source = value;
  if (typeof source === 'string') {
    try {
      source = JSON.parse(source) as unknown;
    } catch {
      source = null;
    }
  }
  if (Array.isArray(source)) return { blocks: blocksOf(source) };
  if (!isPlainObject(source)) return { blocks: [] };
  if (Array.isArray(source.blocks)) return { ...source, blocks: blocksOf(source.blocks) };
  const data = source.data;
  if (isPlainObject(data) && Array.isArray(data.blocks)) return { ...data, blocks: blocksOf(data.blocks) };
  return { blocks: [] };
}

export const documentText = (doc: EditorDocument): string => JSON.stringify(doc);

/** The first non-blank text among the keys of a record (dotted keys reach one level down). */
export function firstText(record: AnyRecord, keys: readonly string[]): string {
  for (const key of keys) {
    const [head, tail] = key.split('.');
    const holder = tail ? record[head] : record;
    const value = isPlainObject(holder) ? holder[tail ?? head] : undefined;
    if ((typeof value === 'string' && value.trim()) || typeof value === 'number') return String(value).trim();
  }
  return '';
}
