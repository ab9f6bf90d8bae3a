// Option lists and remote sources of select and radio fields, and the input's `attrs` fallbacks.
import { asRecord, type AnyRecord } from '../../../../lib/object';

function listOf(value: unknown): unknown[] | null {
  if (Array.isArray(value)) return (value as unknown[]).filter((item) => item !== null);
  if (typeof value === 'string') {
    try {
      const parsed: unknown = JSON.parse(value);
      return Array.isArray(parsed) ? (parsed as unknown[]).filter((item) => item !== null) : [];
    } catch {
      return [];
    }
  }
  return null;
}

/** The first of the keys that holds a list (or JSON text of one). */
function firstList(props: AnyRecord, keys: string[]): unknown[] {
  for (const key of keys) {
    if (props[key] === undefined || props[key] === null) continue;
    const list = listOf(props[key]);
    if (list) return list;
  }
  return [];
}

export interface SelectSource {
  apiConfig: AnyRecord | null;
  options: unknown[];
}

/** A remote source (`apiConfig`, `api`, or the flat `url` settings) wins over static options. */
export function selectSource(props: AnyRecord): SelectSource {
  const flat =
    typeof props.url === 'string'
      ? {
          url: props.url,
          pageParam: props.pageParam,
          searchParam: props.searchParam,
          valueParam: props.valueParam,
        }
      : null;
  for (const candidate of [props.apiConfig, props.api, flat]) {
    const source = asRecord(candidate);
    if (source && typeof source.url === 'string' && source.url.trim() !== '') {
      return { apiConfig: source, options: [] };
    }
  }
  return { apiConfig: null, options: firstList(props, ['options', 'staticOptions', 'items', 'optionsJson']) };
}

export interface RadioOption {
  id: string | number;
  label: string;
  disabled: boolean;
}

export function radioOptions(props: AnyRecord): RadioOption[] {
  const result: RadioOption[] = [];
  for (const item of firstList(props, ['options', 'items', 'staticOptions'])) {
    const option = asRecord(item);
    if (!option) continue;
    const id = option.id !== undefined ? option.id : option.value;
    if (typeof id !== 'string' && !(typeof id === 'number' && Number.isFinite(id))) continue;
    const label = option.label ?? option.text ?? String(id);
    result.push({ id, label: String(label), disabled: option.disabled === true });
  }
  return result;
}

const ATTR_KEYS: Record<string, string> = {
  type: 'type',
  inputmode: 'inputMode',
  'input-mode': 'inputMode',
  autocomplete: 'autoComplete',
  'auto-complete': 'autoComplete',
  min: 'min',
  max: 'max',
  step: 'step',
  minlength: 'minLength',
  'min-length': 'minLength',
  maxlength: 'maxLength',
  'max-length': 'maxLength',
  pattern: 'pattern',
};

export interface InputSettings {
  type?: unknown;
  inputMode?: unknown;
  autoComplete?: unknown;
  min?: unknown;
  max?: unknown;
  step?: unknown;
  minLength?: unknown;
  maxLength?: unknown;
  pattern?: unknown;
}

function lengthValue(value: unknown): unknown {
  if (typeof value === 'string' && /^\d+$/.test(value.trim())) return Number(value.trim());
  return value;
}

/** The input's control settings: the direct ones, else those from `attrs` (names compared case-insensitively). */
export function inputSettings(props: AnyRecord): InputSettings {
  const fromAttrs: Record<string, unknown> = {};
  if (Array.isArray(props.attrs)) {
    for (const item of props.attrs) {
      const attr = asRecord(item);
      if (!attr || typeof attr.name !== 'string') continue;
      const key = ATTR_KEYS[attr.name.trim().toLowerCase()];
      if (key && !(key in fromAttrs)) fromAttrs[key] = attr.value;
    }
  }
  const pick = (...values: unknown[]) => values.find((value) => value !== undefined && value !== null);
  return {
    type: pick(props.inputType, props.type, fromAttrs.type),
    inputMode: pick(props.inputMode, fromAttrs.inputMode),
    autoComplete: pick(props.autoComplete, fromAttrs.autoComplete),
    min: pick(props.min, fromAttrs.min),
    max: pick(props.max, fromAttrs.max),
    step: pick(props.step, fromAttrs.step),
    minLength: lengthValue(pick(props.minLength, props.min_length, fromAttrs.minLength)),
    maxLength: lengthValue(pick(props.maxLength, props.max_length, fromAttrs.maxLength)),
    pattern: pick(props.pattern, fromAttrs.pattern),
  };
}

/** A form embedded in another screen (the host marks its context). */
export function isEmbeddedForm(ctx: AnyRecord): boolean {
  return Boolean(ctx.__qz_forms_embed);
}

/** `inactiveFilled` (or `disabledFilled`) when given; otherwise on inside an embedded form, unset elsewhere. */
export function checkboxInactiveFilled(props: AnyRecord, ctx: AnyRecord): boolean | undefined {
  if ('inactiveFilled' in props || 'disabledFilled' in props) {
    return props.inactiveFilled !== undefined ? props.inactiveFilled === true : props.disabledFilled === true;
  }
  return isEmbeddedForm(ctx) ? true : undefined;
}

export interface FilesSettings {
  multiple: boolean;
  enableStorage: boolean;
  size: string;
  disabled: boolean;
}

export function filesSettings(props: AnyRecord): FilesSettings {
  return {
    multiple: props.multiple !== false,
    enableStorage: props.enableStorage === true,
    size: typeof props.size === 'string' && props.size.trim() ? props.size.trim() : 'large',
    disabled: props.disabled === true || props.readonly === true || props.readOnly === true,
  };
}

export function radioDirection(props: AnyRecord): 'horizontal' | 'vertical' {
  return props.direction === 'horizontal' ? 'horizontal' : 'vertical';
}
