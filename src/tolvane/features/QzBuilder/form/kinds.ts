// What each field kind holds in the form, what it saves and how it is validated.
import type { AnyRecord } from '../../../../lib/object';
import { asRecord } from '../../../../lib/object';
import { dateError, dateTimeError, isEmptyDateValue, normalizeDate, normalizeDateTime } from './dates';
import { isReadOnly, readBool, type FieldKind, type FormNode } from './document';
import { FORM_TEXTS } from './texts';

/** What the host hands to every field (record mode adds `form`, hosts the embed marker and others). */
export type FormContext = AnyRecord;

export interface KindRules {
  hydrate: (value: unknown, ctx: FormContext, node: FormNode) => unknown;
  serialize: (value: unknown, ctx: FormContext, node: FormNode) => unknown;
  validate: (value: unknown, ctx: FormContext, node: FormNode) => string | null;
}

const isBlankText = (value: unknown) => typeof value === 'string' && value.trim() === '';

function heldText(value: unknown): string {
  if (value === null || value === undefined) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

export function withSecondsOf(node: FormNode): boolean {
  return node.props.withSeconds !== undefined && readBool(node.props.withSeconds);
}

/** JSON mode: `format`/`dataType` json, or "json" in the name, field, title or label. */
export function isJsonTextarea(node: FormNode): boolean {
  const { props } = node;
  for (const key of ['format', 'dataType']) {
    if (typeof props[key] === 'string' && props[key].trim().toLowerCase() === 'json') return true;
  }
  return ['name', 'field', 'title', 'label'].some(
    (key) => typeof props[key] === 'string' && props[key].toLowerCase().includes('json'),
  );
}

export function isMultipleSelect(node: FormNode): boolean {
  return node.props.multiple === true || (node.props.multiple !== undefined && readBool(node.props.multiple));
}

/** A single select value: null/blank is null, text trimmed, other scalars as they are. */
export function readSingleSelect(value: unknown): string | number | boolean | null {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string') return value.trim() === '' ? null : value.trim();
  if (typeof value === 'number' || typeof value === 'boolean') return value;
  return null;
}

/** A multiple select value: JSON array text, or text split at | , ; (trimmed, empties dropped), or an array. */
export function readMultipleSelect(value: unknown): unknown[] {
  if (value === null || value === undefined) return [];
  if (typeof value === 'string') {
    const text = value.trim();
    if (text.startsWith('[') && text.endsWith(']')) {
      try {
        const parsed: unknown = JSON.parse(text);
        if (Array.isArray(parsed)) return readMultipleSelect(parsed);
      } catch {
        // not JSON: split below
      }
    }
    return text
      .split(/[|,;]/)
      .map((piece) => piece.trim())
      .filter(Boolean);
  }
  if (Array.isArray(value)) {
    return (value as unknown[])
      .filter((item) => item !== null && item !== undefined)
      .map((item) => (typeof item === 'string' ? item.trim() : item))
      .filter((item) => item !== '');
  }
  return typeof value === 'object' ? [] : [value];
}

export function readRadio(value: unknown): string | number | null {
  if (typeof value === 'string') return value.trim() === '' ? null : value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  return null;
}

export function readFilesGroup(value: unknown): string {
  if (value === null || value === undefined || isBlankText(value)) return '0';
  return typeof value === 'string' ? value.trim() : String(value);
}

function readEditorDocument(value: unknown): { blocks: unknown[] } & AnyRecord {
  let source = value;
  if (typeof source === 'string') {
    try {
      source = JSON.parse(source);
    } catch {
      source = null;
    }
  }
  if (Array.isArray(source)) return { blocks: source };
  const record = asRecord(source);
  if (record && Array.isArray(record.blocks)) return record as { blocks: unknown[] } & AnyRecord;
  return { blocks: [] };
}

const required = (node: FormNode) => node.props.required === true || readBool(node.props.required ?? false);
const REQUIRED = FORM_TEXTS.required;

const textRules: KindRules = {
  hydrate: heldText,
  serialize: (value) => value,
  validate: (value, _ctx, node) =>
    required(node) && !(typeof value === 'string' && value.trim() !== '') ? REQUIRED : null,
};

const textareaRules: KindRules = {
  hydrate: (value, _ctx, node) => {
    if (isJsonTextarea(node) && value !== null && typeof value === 'object') return JSON.stringify(value, null, 2);
    return heldText(value);
  },
  serialize: (value, _ctx, node) => {
    if (!isJsonTextarea(node)) return value;
    const text = heldText(value).trim();
    return text === '' ? null : text;
  },
  validate: (value, _ctx, node) => {
    const text = heldText(value).trim();
    if (text === '') return required(node) ? REQUIRED : null;
    if (isJsonTextarea(node)) {
      try {
        JSON.parse(text);
      } catch {
        return FORM_TEXTS.invalidJson;
      }
    }
    return null;
  },
};

const dateRules: KindRules = {
  hydrate: (value) => (isEmptyDateValue(value) ? null : (normalizeDate(value) ?? value)),
  serialize: (value) => normalizeDate(value),
  validate: (value, _ctx, node) => {
    if (isEmptyDateValue(value)) return required(node) ? REQUIRED : null;
    return dateError(value, node.props.min, node.props.max);
  },
};

const dateTimeRules: KindRules = {
  hydrate: (value, _ctx, node) =>
    isEmptyDateValue(value) ? null : (normalizeDateTime(value, withSecondsOf(node)) ?? value),
  serialize: (value, _ctx, node) => normalizeDateTime(value, withSecondsOf(node)),
  validate: (value, _ctx, node) => {
    if (isEmptyDateValue(value)) return required(node) ? REQUIRED : null;
    return dateTimeError(value, node.props.min, node.props.max, withSecondsOf(node));
  },
};

const selectRules: KindRules = {
  hydrate: (value, _ctx, node) => (isMultipleSelect(node) ? readMultipleSelect(value) : readSingleSelect(value)),
  serialize: (value, _ctx, node) => (isMultipleSelect(node) ? readMultipleSelect(value) : readSingleSelect(value)),
  validate: (value, _ctx, node) => {
    if (!required(node)) return null;
    const missing = isMultipleSelect(node) ? readMultipleSelect(value).length === 0 : readSingleSelect(value) === null;
    return missing ? REQUIRED : null;
  },
};

export const KIND_RULES: Record<FieldKind, KindRules> = {
  input: textRules,
  textarea: textareaRules,
  date: dateRules,
  datetime: dateTimeRules,
  select: selectRules,
  radio: {
    hydrate: readRadio,
    serialize: readRadio,
    validate: (value, _ctx, node) => (required(node) && readRadio(value) === null ? REQUIRED : null),
  },
  files: {
    hydrate: readFilesGroup,
    serialize: readFilesGroup,
    validate: (value, _ctx, node) => (required(node) && readFilesGroup(value) === '0' ? REQUIRED : null),
  },
  checkbox: {
    hydrate: (value) => readBool(value ?? false),
    serialize: (value) => readBool(value ?? false),
    validate: (value, _ctx, node) => (required(node) && value !== true ? REQUIRED : null),
  },
  color: {
    hydrate: (value) => (value === null || value === undefined || isBlankText(value) ? null : heldText(value)),
    serialize: (value) => (value === null || value === undefined || isBlankText(value) ? null : heldText(value).trim()),
    validate: (value, _ctx, node) =>
      required(node) && (value === null || value === undefined || isBlankText(value)) ? REQUIRED : null,
  },
  editorjs: {
    hydrate: readEditorDocument,
    serialize: (value) => readEditorDocument(value).blocks,
    validate: (value, _ctx, node) =>
      required(node) && readEditorDocument(value).blocks.length === 0 ? REQUIRED : null,
  },
};

/** Whether the field's value goes into the payload (disabled, read-only and `serialize` false fields do not). */
export function isSaved(node: FormNode): boolean {
  return node.props.disabled !== true && !isReadOnly(node.props) && node.props.serialize !== false;
}
