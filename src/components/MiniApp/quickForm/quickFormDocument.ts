// A quick form's builder document, its default values and the typed values it submits.
import { asRecord, type AnyRecord } from '../../../lib/object';
import type { QuickFormField, QuickFormOption, QuickFormSchema } from '../quickFormSchema';
import { QUICK_FORM_TEXTS as T } from './texts';

export type QuickFieldKind =
  'hidden' | 'textarea' | 'select' | 'radio' | 'checkbox' | 'multiselect' | 'date' | 'datetime' | 'input';

const MULTIPLE_TYPES = new Set(['checkboxes', 'multiselect', 'multi_select']);
const DATETIME_TYPES = new Set(['datetime', 'datetime-local', 'datetime_local']);

export function quickFieldKind(field: QuickFormField): QuickFieldKind {
  const type = field.type.trim().toLowerCase() || 'text';
  if (field.hidden || type === 'hidden') return 'hidden';
  if (type === 'textarea' || type === 'multiline') return 'textarea';
  if (type === 'select') return 'select';
  if (type === 'radio') return 'radio';
  if (type === 'checkbox') return 'checkbox';
  if (MULTIPLE_TYPES.has(type) || field.multiple) return 'multiselect';
  if (type === 'date') return 'date';
  if (DATETIME_TYPES.has(type)) return 'datetime';
  return 'input';
}

const FALLBACK_ID = 'qzform_quick_miniapp';

/** Letters, digits, "_" and "-" only, no "_" at either end, at most 72 characters. */
export function safeId(value: string): string {
  return value
    .replace(/[^A-Za-z0-9_-]/g, '_')
    .replace(/^_+|_+$/g, '')
    .slice(0, 72);
}

const optionText = (value: unknown): string => {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  if (typeof value === 'boolean') return String(value);
  return '';
};

function documentOptions(options: QuickFormOption[]) {
  return options.flatMap((option) => {
    const value = optionText(option.value);
    if (!value) return [];
    const label = optionText(option.label) || value;
    return [{ value, label, disabled: option.disabled === true || option.disabled === 'true' }];
  });
}

const INPUT_TYPES = new Set(['email', 'url', 'date', 'time', 'password', 'text']);

/**
 * A number field is a text input with the decimal keyboard: a browser's number input drops or rejects the decimal
 * comma ("3,5" would reach the form as 35 or as nothing), and the submit reads the comma itself.
 */
function inputSettings(type: string): AnyRecord {
  let inputType = 'text';
  if (type === 'phone' || type === 'tel') inputType = 'tel';
  else if (type === 'integer' || type === 'int') inputType = 'number';
  else if (type === 'datetime-local') inputType = 'datetime-local';
  else if (INPUT_TYPES.has(type)) inputType = type;
  const settings: AnyRecord = { inputType, type: inputType };
  if (type === 'integer' || type === 'int') Object.assign(settings, { inputMode: 'numeric', step: 1 });
  if (type === 'number') settings.inputMode = 'decimal';
  return settings;
}

function kindSettings(field: QuickFormField, kind: QuickFieldKind): { type: string; settings: AnyRecord } {
  const options = documentOptions(field.options);
  switch (kind) {
    case 'textarea': {
      const rows = field.raw.rows;
      return { type: 'textarea', settings: { rows: typeof rows === 'number' && Number.isFinite(rows) ? rows : 4 } };
    }
    case 'select':
    case 'multiselect':
      return { type: 'select', settings: { options, multiple: kind === 'multiselect', emptyText: T.noOptions } };
    case 'radio':
      return { type: 'radio', settings: { options, direction: 'vertical' } };
    case 'checkbox':
      return {
        type: 'checkbox',
        settings: { label: field.placeholder || field.description || field.label || T.checkboxYes },
      };
    case 'date':
      return { type: 'date', settings: {} };
    case 'datetime':
      return { type: 'datetime', settings: {} };
    default:
      return { type: 'input', settings: inputSettings(field.type.trim().toLowerCase()) };
  }
}

function fieldNode(field: QuickFormField, position: number): AnyRecord {
  const kind = quickFieldKind(field);
  const { type, settings } = kindSettings(field, kind);
  const label = field.label || field.name;
  const props: AnyRecord = {
    name: field.name,
    label,
    title: label,
    placeholder: field.placeholder,
    description: field.description,
    hint: field.description,
    required: field.required,
    disabled: field.disabled || field.readOnly,
    readOnly: field.readOnly,
    min: field.min,
    max: field.max,
    minLength: field.minLength,
    maxLength: field.maxLength,
    pattern: field.pattern,
    className: 'qz-miniapp-form-control',
    wrapperClassName: 'qz-miniapp-form-field',
    ...settings,
  };
  for (const key of Object.keys(props)) if (props[key] === undefined) delete props[key];
  const id = safeId(field.name);
  return { id: id ? `miniapp_${id}` : `miniapp_field_${position}`, type, props, children: [] };
}

/** The complete document the launch carried, else one built from the field list. */
export function quickFormDocument(schema: QuickFormSchema): AnyRecord {
  if (schema.qzSchema && asRecord(schema.qzSchema.root)) return schema.qzSchema;
  const children = schema.fields
    .map((field, index) => ({ field, index }))
    .filter(({ field }) => quickFieldKind(field) !== 'hidden')
    .map(({ field, index }) => fieldNode(field, index + 1));
  return {
    version: 1,
    id: safeId(schema.formId || schema.formCode || FALLBACK_ID) || FALLBACK_ID,
    data: { mode: 'none' },
    root: {
      id: 'root',
      type: 'root',
      props: { gap: 12, asideLeftEnabled: false, asideRightEnabled: false },
      children,
    },
  };
}

/** true, non-zero numbers and 1/true/yes/on; everything else (0/false/no/off included) is false. */
export function checkboxValue(value: unknown): boolean {
  if (value === true) return true;
  if (typeof value === 'number') return Number.isFinite(value) && value !== 0;
  if (typeof value === 'string') return ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase());
  return false;
}

const textList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item) => item !== null && item !== undefined).map(String) : [];

function defaultsSource(payload: AnyRecord): AnyRecord {
  return asRecord(payload.defaults) ?? asRecord(payload.values) ?? {};
}

function defaultOf(field: QuickFormField, source: AnyRecord): unknown {
  const value = Object.hasOwn(source, field.name) ? source[field.name] : field.defaultValue;
  const kind = quickFieldKind(field);
  if (kind === 'multiselect') return textList(value);
  if (kind === 'checkbox') return checkboxValue(value);
  return value;
}

/** The values the form starts from: the payload's defaults (or values), else each field's own default. */
export function quickFormDefaults(schema: QuickFormSchema): AnyRecord {
  const source = defaultsSource(schema.rawPayload);
  const values: AnyRecord = {};
  for (const field of schema.fields) {
    const value = defaultOf(field, source);
    if (value !== null && value !== undefined) values[field.name] = value;
  }
  return values;
}

/** An integer or int field's text read in base 10, a number field's with a decimal comma; else unchanged. */
export function typedFieldValue(field: QuickFormField, value: unknown): unknown {
  const kind = quickFieldKind(field);
  if (kind === 'multiselect') return textList(value);
  if (kind === 'checkbox') return checkboxValue(value);
  const type = field.type.trim().toLowerCase();
  if (type === 'integer' || type === 'int') {
    const parsed = Number.parseInt(String(value ?? ''), 10);
    return Number.isFinite(parsed) ? parsed : value;
  }
  if (type === 'number') {
    const parsed = Number.parseFloat(String(value ?? '').replace(',', '.'));
    return Number.isFinite(parsed) ? parsed : value;
  }
  return typeof value === 'string' ? value.trim() : value;
}

/** What the form submits: hidden fields' defaults, then every shown field's value typed by its field type. */
export function quickFormValues(schema: QuickFormSchema, payload: AnyRecord): AnyRecord {
  if (schema.fields.length === 0) return payload;
  const source = defaultsSource(schema.rawPayload);
  const values: AnyRecord = {};
  for (const field of schema.fields) {
    if (quickFieldKind(field) !== 'hidden') continue;
    const value = defaultOf(field, source);
    values[field.name] = value === null || value === undefined ? '' : value;
  }
  for (const field of schema.fields) {
    if (quickFieldKind(field) === 'hidden') continue;
    values[field.name] = typedFieldValue(field, payload[field.name]);
  }
  return values;
}
