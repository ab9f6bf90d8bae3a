// The `qz_form_v2` document: the envelope check, the node tree and the settings every node understands.
import { isReservedKey } from '../../../../lib/dict';
import { asRecord, type AnyRecord } from '../../../../lib/object';
import { FORM_TEXTS } from './texts';

export const FORM_LIB_VERSION = 'qz_form_v2';

export interface FormNode {
  id: string;
  type: string;
  props: AnyRecord;
  children: FormNode[];
}

export interface FormDocument {
  version: number;
  id: string;
  root: FormNode;
  data: AnyRecord | null;
}

export type FormDocumentResult = { ok: true; document: FormDocument } | { ok: false; error: string };

/** A raw node as it travels; children that are not objects are dropped, a missing id or type becomes ''. */
export function readNode(raw: unknown): FormNode {
  const record = asRecord(raw) ?? {};
  const children = Array.isArray(record.children) ? record.children.filter((child) => asRecord(child)) : [];
  return {
    id: typeof record.id === 'string' ? record.id : '',
    type: typeof record.type === 'string' ? record.type : '',
    props: asRecord(record.props) ?? {},
    children: children.map(readNode),
  };
}

/** Checks the envelope (finite `version`, non-blank `id`, `root` with non-empty `id` and `type`); other keys are ignored. */
export function readFormDocument(payload: unknown): FormDocumentResult {
  const record = asRecord(payload);
  const rawRoot = asRecord(record?.root);
  const valid =
    record !== null &&
    typeof record.version === 'number' &&
    Number.isFinite(record.version) &&
    typeof record.id === 'string' &&
    record.id.trim() !== '' &&
    rawRoot !== null &&
    typeof rawRoot.id === 'string' &&
    rawRoot.id !== '' &&
    typeof rawRoot.type === 'string' &&
    rawRoot.type !== '';
  if (!valid) return { ok: false, error: FORM_TEXTS.invalidSchema };
  return {
    ok: true,
    document: {
      version: record.version as number,
      id: record.id as string,
      root: readNode(rawRoot),
      data: asRecord(record.data),
    },
  };
}

export function isRecordForm(document: FormDocument): boolean {
  return document.data?.mode === 'api';
}

/** `active` exactly false removes the node and its subtree from every pass. */
export function isActive(node: FormNode): boolean {
  return node.props.active !== false;
}

/** The trimmed `name`; '' for none. Names that would reach an object's machinery count as none. */
export function nodeName(node: FormNode): string {
  const name = node.props.name;
  if (typeof name !== 'string') return '';
  const trimmed = name.trim();
  return isReservedKey(trimmed) ? '' : trimmed;
}

export const CONTAINER_TYPES = new Set(['root', 'panel', 'tabs', 'tab', 'aside']);
export const REPEATER_TYPES = new Set(['repeater', 'dynamicForm']);

export type FieldKind =
  'input' | 'date' | 'datetime' | 'textarea' | 'editorjs' | 'select' | 'radio' | 'files' | 'checkbox' | 'color';

const KIND_BY_TYPE = new Map<string, FieldKind>([
  ['input', 'input'],
  ['date', 'date'],
  ['datetime', 'datetime'],
  ['textarea', 'textarea'],
  ['qzTextarea', 'textarea'],
  ['editorjs', 'editorjs'],
  ['qzEditorJs', 'editorjs'],
  ['select', 'select'],
  ['qzSelect', 'select'],
  ['radio', 'radio'],
  ['qzRadio', 'radio'],
  ['files', 'files'],
  ['checkbox', 'checkbox'],
  ['qzCheckbox', 'checkbox'],
  ['color', 'color'],
  ['qzColor', 'color'],
]);

/** The field kind of a node type (the product-prefixed types are synonyms), or null for non-fields. */
export function fieldKindOf(type: string): FieldKind | null {
  return KIND_BY_TYPE.get(type) ?? null;
}

/** Boolean settings given as text: true/1/yes/on and false/0/no/off; numbers by non-zero; else truthiness. */
export function readBool(value: unknown): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return value !== 0;
  if (typeof value === 'string') {
    const text = value.trim().toLowerCase();
    if (['true', '1', 'yes', 'on'].includes(text)) return true;
    if (['false', '0', 'no', 'off'].includes(text)) return false;
  }
  return Boolean(value);
}

export function isReadOnly(props: AnyRecord): boolean {
  return props.readOnly === true || props.readonly === true;
}

/** A gap or width: numbers and plain decimal texts are pixels, other texts are CSS lengths. */
export function cssLength(value: unknown, fallback?: number | string): number | string | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string') {
    const text = value.trim();
    if (/^-?\d+(\.\d+)?$/.test(text)) return Number(text);
    if (text) return text;
  }
  return fallback;
}
