// The pure parts of record mode: parameter signatures, key paths, the effective document, the validation notice
// and the copy seed address.
import { asRecord, isPlainObject, type AnyRecord } from '../../../../lib/object';
import type { FormNode } from '../form/document';
import type { FieldError } from '../form/values';
import { isRequiredError } from '../runtime/missing';
import { RECORD_TEXTS } from '../backend/texts';

/** JSON text with keys sorted at every level, dates as ISO text and repeated objects on the path as "[Circular]". */
export function stableJson(value: unknown): string {
  const walk = (item: unknown, seen: object[]): unknown => {
    if (item instanceof Date) return item.toISOString();
    if (Array.isArray(item)) {
      if (seen.includes(item)) return '[Circular]';
      return item.map((entry) => walk(entry, [...seen, item]));
    }
    if (item !== null && typeof item === 'object') {
      if (seen.includes(item)) return '[Circular]';
      if (!isPlainObject(item)) return String(item);
      const out: AnyRecord = {};
      for (const key of Object.keys(item).sort()) out[key] = walk(item[key], [...seen, item]);
      return out;
    }
    return item;
  };
  return JSON.stringify(walk(value, [])) ?? '';
}

const has = (record: AnyRecord, key: string) => Object.prototype.hasOwnProperty.call(record, key);

/** The value at a key path: an own key of that exact name, else the dotted path. */
export function valueAtKey(source: unknown, path: string): unknown {
  const record = asRecord(source);
  if (!record) return undefined;
  if (has(record, path)) return record[path];
  let node: unknown = record;
  for (const part of path.split('.')) {
    const current = asRecord(node);
    if (!current || !has(current, part)) return undefined;
    node = current[part];
  }
  return node;
}

export const isFilled = (value: unknown) =>
  value !== null && value !== undefined && !(typeof value === 'string' && value.trim() === '');

export function hasKeys(params: AnyRecord, keyPaths: string[]): boolean {
  if (!keyPaths.length) return Object.keys(params).length > 0;
  return keyPaths.every((path) => isFilled(valueAtKey(params, path)));
}

export function missingKeys(source: unknown, keyPaths: string[]): string[] {
  return keyPaths.filter((path) => !isFilled(valueAtKey(source, path)));
}

/** Writes a value at a dotted path into a copy of the object (an own key of that name when it exists). */
export function withValueAt(params: AnyRecord, path: string, value: unknown): AnyRecord {
  if (has(params, path) || !path.includes('.')) return { ...params, [path]: value };
  const [head, ...rest] = path.split('.');
  const inner = asRecord(params[head]) ?? {};
  return { ...params, [head]: withValueAt(inner, rest.join('.'), value) };
}

export function withoutKey(params: AnyRecord, path: string): AnyRecord {
  if (has(params, path)) {
    const next = { ...params };
    delete next[path];
    return next;
  }
  if (!path.includes('.')) return params;
  const [head, ...rest] = path.split('.');
  const inner = asRecord(params[head]);
  return inner ? { ...params, [head]: withoutKey(inner, rest.join('.')) } : params;
}

/** Names from a list or comma-separated text, lists nested at any depth. */
export function keyList(value: unknown): string[] {
  if (Array.isArray(value)) return value.flatMap(keyList);
  if (typeof value === 'string')
    return value
      .split(',')
      .map((item) => item.trim())
      .filter(Boolean);
  return [];
}

export function preservedKeysOf(table: unknown): string[] {
  const record = asRecord(table) ?? {};
  const keys = ['lockedOpenParamKeys', 'locked_open_param_keys', 'relationParamKeys', 'relation_param_keys'].flatMap(
    (name) => keyList(record[name]),
  );
  return [...new Set(keys)];
}

/** Key fields disabled in edit mode, `readonly_fields` made inactive in create mode; the same tree when unchanged. */
export function effectiveRoot(root: FormNode, isEdit: boolean, keyPaths: string[], readonly: string[]): FormNode {
  const names = isEdit ? keyPaths : readonly;
  if (!names.length) return root;
  const visit = (node: FormNode): FormNode => {
    const name =
      typeof node.props.name === 'string'
        ? node.props.name
        : typeof node.props.field === 'string'
          ? node.props.field
          : '';
    let props = node.props;
    if (name && names.includes(name)) props = isEdit ? { ...props, disabled: true } : { ...props, active: false };
    const children = node.children.map(visit);
    const same = props === node.props && children.every((child, i) => child === node.children[i]);
    return same ? node : { ...node, props, children };
  };
  return visit(root);
}

function captionOf(node: AnyRecord | undefined, nodeId: string): string {
  const props = asRecord(node?.props) ?? {};
  for (const key of ['label', 'title', 'caption', 'text', 'name', 'placeholder']) {
    const value = props[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return nodeId || RECORD_TEXTS.field;
}

function pluralField(k: number): string {
  if (k % 10 === 1 && k % 100 !== 11) return 'поле';
  if (k % 10 >= 2 && k % 10 <= 4 && !(k % 100 >= 12 && k % 100 <= 14)) return 'поля';
  return 'полей';
}

/** The notice of a failed save preparation. */
export function validationNotice(errors: FieldError[], nodeById: (id: string) => AnyRecord | undefined): string {
  const captions: string[] = [];
  for (const error of errors) {
    if (error.kind === 'files' || !isRequiredError(error)) continue;
    const caption = captionOf(nodeById(error.nodeId), error.nodeId);
    if (!captions.includes(caption)) captions.push(caption);
  }
  if (!captions.length) return errors[0]?.message || RECORD_TEXTS.validationError;
  if (captions.length === 1) return RECORD_TEXTS.oneMissing(captions[0]);
  if (captions.length <= 5) return RECORD_TEXTS.manyMissing + captions.join(', ');
  const left = captions.length - 3;
  return RECORD_TEXTS.manyMissing + captions.slice(0, 3).join(', ') + RECORD_TEXTS.andMore(left, pluralField(left));
}

export const COPY_SEED_PATH = '/api/QzBuilderForm/recordCopySeed';

/** The copy seed address: the first endpoint's path replaced, its query kept. */
export function copySeedUrl(endpoints: string[]): string {
  const first = endpoints.find(Boolean);
  if (!first) return '';
  try {
    const url = new URL(first, 'http://seed.invalid');
    return COPY_SEED_PATH + url.search;
  } catch {
    const at = first.indexOf('?');
    return COPY_SEED_PATH + (at >= 0 ? first.slice(at) : '');
  }
}

export function nodeIndexOf(root: FormNode): Map<string, AnyRecord> {
  const map = new Map<string, AnyRecord>();
  const visit = (node: FormNode) => {
    if (node.id) map.set(node.id, node as unknown as AnyRecord);
    node.children.forEach(visit);
  };
  visit(root);
  return map;
}
