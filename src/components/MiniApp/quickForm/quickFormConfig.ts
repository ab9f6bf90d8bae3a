// Whether a launch is a quick form, and its description read from the launch payload: title, buttons, fields.
import { isReservedKey } from '../../../lib/dict';
import { asRecord, type AnyRecord } from '../../../lib/object';
import type { QuickFormField, QuickFormOption, QuickFormSchema } from '../quickFormSchema';
import { QUICK_FORM_TEXTS as T } from './texts';

export const QUICK_FORM_CODE = 'qzform.quick';
const RENDERERS = new Set([QUICK_FORM_CODE, 'qzform_quick', 'quick_form']);

/** What the launch answered, as far as a quick form reads it. */
export interface QuickFormLaunch {
  initDataUnsafe: AnyRecord;
  miniApp: AnyRecord;
  buttonText: string;
}

const text = (value: unknown): string => {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
};
const firstText = (...values: unknown[]): string => values.map(text).find(Boolean) ?? '';

/** Flags: booleans, numbers (non-zero is true), the usual yes/no texts; anything else is the fallback. */
export function readFlag(value: unknown, fallback = false): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return value !== 0;
  if (typeof value === 'string') {
    const word = value.trim().toLowerCase();
    if (['1', 'true', 'yes', 'on'].includes(word)) return true;
    if (['0', 'false', 'no', 'off'].includes(word)) return false;
  }
  return fallback;
}

function readNumber(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
  if (typeof value !== 'string' || value.trim() === '') return undefined;
  const parsed = Number(value.trim().replace(',', '.'));
  return Number.isFinite(parsed) ? parsed : undefined;
}

const length = (...values: unknown[]) => {
  const found = values.map(readNumber).find((value) => value !== undefined);
  return found === undefined ? undefined : Math.max(0, found);
};

const TYPE_ALIASES = new Map([
  ['string', 'text'],
  ['input', 'text'],
  ['multiline', 'textarea'],
  ['tel', 'phone'],
  ['bool', 'checkbox'],
  ['boolean', 'checkbox'],
  ['switch', 'checkbox'],
  ['multiselect', 'checkboxes'],
  ['multi_select', 'checkboxes'],
  ['datetime_local', 'datetime'],
  ['datetime-local', 'datetime'],
]);

function fieldType(raw: AnyRecord): string {
  const given = firstText(raw.type, raw.kind, raw.widget)
    .toLowerCase()
    .replace(/[^a-z0-9_-]+/g, '_');
  return TYPE_ALIASES.get(given) ?? (given || 'text');
}

function readOptions(value: unknown): QuickFormOption[] {
  if (Array.isArray(value)) {
    return value.flatMap((item): QuickFormOption[] => {
      if (typeof item === 'string' || typeof item === 'number') return [{ value: item, label: item }];
      const option = asRecord(item);
      if (!option) return [];
      const id = [option.value, option.id, option.key, option.code, option.name].find(
        (entry) => entry !== undefined && entry !== null,
      );
      const label = [option.label, option.title, option.text, option.name].find((entry) => text(entry));
      return [{ value: id, label: label ?? id, disabled: option.disabled }];
    });
  }
  const map = asRecord(value);
  if (!map) return [];
  return Object.entries(map).map(([key, label]) => ({ value: key, label }));
}

function readField(raw: AnyRecord, fallbackName = ''): QuickFormField | null {
  const name = (firstText(raw.name, raw.key, raw.code, raw.id) || fallbackName)
    .replace(/[^\p{L}\p{N}_.-]+/gu, '_')
    .slice(0, 96);
  if (!name || isReservedKey(name)) return null;
  const type = fieldType(raw);
  return {
    name,
    type,
    label: firstText(raw.label, raw.title, raw.text) || name,
    placeholder: firstText(raw.placeholder, raw.hint),
    description: firstText(raw.description, raw.help, raw.caption),
    required: readFlag(raw.required),
    disabled: readFlag(raw.disabled),
    readOnly: readFlag(raw.readonly ?? raw.readOnly),
    hidden: readFlag(raw.hidden) || type === 'hidden',
    multiple: readFlag(raw.multiple) || type === 'checkboxes' || type === 'multiselect',
    options: readOptions(raw.options),
    defaultValue: [raw.default, raw.default_value, raw.defaultValue, raw.value].find((value) => value !== undefined),
    min: readNumber(raw.min),
    max: readNumber(raw.max),
    minLength: length(raw.min_length, raw.minLength),
    maxLength: length(raw.max_length, raw.maxLength, raw.max_chars, raw.maxChars),
    pattern: firstText(raw.pattern, raw.regex),
    raw,
  };
}

/** A list of field objects, or an object of them whose keys are the names. */
function readFields(value: unknown): QuickFormField[] {
  if (Array.isArray(value)) {
    return value.flatMap((item) => {
      const raw = asRecord(item);
      const field = raw ? readField(raw) : null;
      return field ? [field] : [];
    });
  }
  const map = asRecord(value);
  if (!map) return [];
  return Object.entries(map).flatMap(([key, item]) => {
    const raw = asRecord(item);
    const field = raw ? readField(raw, key) : null;
    return field ? [field] : [];
  });
}

const withRoot = (value: unknown): AnyRecord | null => {
  const record = asRecord(value);
  return record && asRecord(record.root) ? record : null;
};

function sideText(payload: AnyRecord, side: 'submit' | 'cancel', fallback: string): string {
  const part = asRecord(payload[side]) ?? {};
  const camel = side === 'submit' ? 'submitText' : 'cancelText';
  return firstText(part.text, part.label, payload[`${side}_text`], payload[camel]) || fallback;
}

function closeAfterSubmit(payload: AnyRecord): boolean {
  const submit = asRecord(payload.submit) ?? {};
  const given = [submit.close_after, submit.closeAfter, payload.close_after_submit, payload.closeAfterSubmit].find(
    (value) => value !== undefined && value !== null,
  );
  return readFlag(given, true);
}

function isQuickForm(launch: QuickFormLaunch, payload: AnyRecord): boolean {
  const form = asRecord(payload.form) ?? {};
  const schema = asRecord(payload.schema) ?? {};
  const codes = [launch.miniApp.code, launch.initDataUnsafe.mini_app_code, payload.code, payload.mini_app_code];
  if (codes.some((code) => text(code) === QUICK_FORM_CODE)) return true;
  const renderers = [payload.renderer, payload.type, form.renderer, schema.renderer];
  return renderers.some((renderer) => RENDERERS.has(text(renderer)));
}

/** The quick-form description of a launch, or null when the launch is an ordinary (framed) mini app. */
export function quickFormConfig(launch: QuickFormLaunch): QuickFormSchema | null {
  const payload = asRecord(launch.initDataUnsafe.payload) ?? asRecord(launch.miniApp.payload);
  if (!payload || !isQuickForm(launch, payload)) return null;
  const form = asRecord(payload.form) ?? {};
  const schema = asRecord(payload.schema) ?? {};
  const config = asRecord(payload.config) ?? {};
  const fieldSources = [payload.fields, form.fields, schema.fields, config.fields, payload.items];
  const fields = fieldSources.map(readFields).find((list) => list.length > 0) ?? [];
  const qzSchema =
    [payload.qzform_schema, payload.qzFormSchema, payload.form_schema, payload.formSchema, payload.schema]
      .map(withRoot)
      .find(Boolean) ?? null;
  if (fields.length === 0 && !qzSchema) return null;
  return {
    title: firstText(payload.title, form.title, launch.buttonText) || T.title,
    description: firstText(payload.description, form.description),
    submitText: sideText(payload, 'submit', T.submit),
    cancelText: sideText(payload, 'cancel', T.cancel),
    closeAfterSubmit: closeAfterSubmit(payload),
    formCode: firstText(payload.form_code, payload.formCode, form.code, schema.code),
    formId: firstText(payload.form_id, payload.formId, form.id, schema.id),
    allowExtraFields: readFlag(payload.allow_extra_fields ?? payload.allowExtraFields),
    fields,
    qzSchema,
    rawPayload: payload,
  };
}
