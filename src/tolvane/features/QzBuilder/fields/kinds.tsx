// The table of field kinds the form runtime consults: for each kind name (the product-prefixed synonyms share
// the plain kind's entry) its component, the mapping of the node's settings to the component's properties and,
// where the default `value`/`onChange` does not fit, its binding. The hydrate, serialise and validate rules are
// the form format's and are joined to these entries where the two meet.
import type { ComponentType } from 'react';
import { Checkbox, QzInput, type QzSelectId, type QzSelectOption } from '../../../ui';
import {
  captionOf,
  finiteNumber,
  firstOf,
  inputAttrs,
  radioOptionsOf,
  readFlag,
  selectApiOf,
  selectIdOf,
  selectIdsOf,
  selectOptionsOf,
  settingsOf,
  textOr,
  type Settings,
} from './kindSettings';
import { QzColorPicker } from './QzColorPicker';
import { QzFileField, type DraftRegistry, type FileUploaderComponent, type ValuePath } from './QzFileField';
import { QzTextarea } from './QzTextarea';
import { QzDateRuntimeField, QzDateTimeRuntimeField, QzRadioRuntimeField, QzSelectRuntimeField } from './runtimeFields';

export interface FieldNode {
  id: string;
  type: string;
  props?: Settings;
}

export type FieldContext = Settings;
type Props = Record<string, unknown>;

/** The binding: the value at the field's path, its setter, the whole values, a setter for any path, and more. */
export type FieldBind = (
  value: unknown,
  setValue: (next: unknown) => void,
  values: unknown,
  setAt: (path: ValuePath, next: unknown) => void,
  node: FieldNode,
  ctx: FieldContext,
  path: ValuePath,
  formInstanceId: string,
) => Props;

export interface FieldKind {
  type: string;
  // The runtime spreads the mapped and bound properties onto whichever component the kind names.
  // eslint-disable-next-line @typescript-eslint/no-explicit-any
  Component: ComponentType<any>;
  mapProps?: (node: FieldNode, ctx: FieldContext) => Props;
  bind?: FieldBind;
}

/** What the kinds need from the form around them. */
export interface FieldKindDeps {
  /** The file drafts module's uploader. */
  Uploader: FileUploaderComponent;
  /** The runtime's path key of a value path. */
  pathKey: (path: ValuePath) => string;
  /** The form's draft registry, read inside the file field (a hook: the runtime's context). */
  useDraftRegistry: () => DraftRegistry | null;
  /** The select's autofill after a pick (the form format's rules). */
  autofill?: (args: {
    node: FieldNode;
    path: ValuePath;
    picked: QzSelectOption | QzSelectOption[] | null;
    values: unknown;
    setAt: (path: ValuePath, next: unknown) => void;
  }) => void;
}

/** Keys copied as they are when present. */
function pick(settings: Settings, keys: readonly string[]): Props {
  const out: Props = {};
  for (const key of keys) if (settings[key] !== undefined) out[key] = settings[key];
  return out;
}

const COMMON = ['hint', 'description', 'disabled', 'required', 'className', 'style', 'id', 'name'] as const;

function inputProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  const attrs = inputAttrs(settings.attrs);
  const fromAttrs = (key: string, ...direct: unknown[]) => firstOf(...direct, attrs[key]);
  const out: Props = {
    ...pick(settings, [...COMMON, 'placeholder', 'wrapperClassName']),
    label: captionOf(settings),
    readOnly: firstOf(settings.readOnly, settings.readonly),
    type: fromAttrs('type', settings.inputType, settings.type),
    inputMode: fromAttrs('inputMode', settings.inputMode),
    autoComplete: fromAttrs('autoComplete', settings.autoComplete),
    min: fromAttrs('min', settings.min),
    max: fromAttrs('max', settings.max),
    step: fromAttrs('step', settings.step),
    minLength: fromAttrs('minLength', settings.minLength, settings.min_length),
    maxLength: fromAttrs('maxLength', settings.maxLength, settings.max_length),
    pattern: fromAttrs('pattern', settings.pattern),
  };
  for (const key of Object.keys(out)) if (out[key] === undefined) delete out[key];
  return out;
}

function dateProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  return {
    ...pick(settings, COMMON),
    label: captionOf(settings),
    min: settings.min,
    max: settings.max,
    runtimeDefaultValue: textOr(settings.defaultValue),
  };
}

function textareaProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  const rows = typeof settings.rows === 'number' && Number.isFinite(settings.rows) ? settings.rows : undefined;
  const out: Props = {
    ...pick(settings, ['name', 'hint', 'description', 'placeholder', 'disabled', 'required']),
    ...pick(settings, ['className', 'wrapperClassName', 'style']),
    label: captionOf(settings),
    rows,
    readOnly: firstOf(settings.readOnly, settings.readonly),
    minLength: finiteNumber(firstOf(settings.minLength, settings.min_length)),
    maxLength: finiteNumber(firstOf(settings.maxLength, settings.max_length)),
  };
  for (const key of Object.keys(out)) if (out[key] === undefined) delete out[key];
  return out;
}

function selectProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  const apiConfig = selectApiOf(settings);
  const multiple = readFlag(settings.multiple);
  return {
    ...pick(settings, ['placeholder', 'emptyText', 'disabled', 'required', 'className', 'style']),
    label: captionOf(settings),
    multiple,
    defaultValue: selectIdOf(settings.defaultValue) ?? undefined,
    defaultValues: settings.defaultValues === undefined ? undefined : selectIdsOf(settings.defaultValues),
    ...(apiConfig ? { apiConfig } : { options: selectOptionsOf(settings) }),
  };
}

function radioProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  const fallback = settings.defaultValue;
  return {
    ...pick(settings, ['hint', 'description', 'name', 'direction', 'disabled', 'required']),
    ...pick(settings, ['className', 'wrapperClassName']),
    label: captionOf(settings),
    options: radioOptionsOf(settings),
    runtimeDefaultValue: typeof fallback === 'string' || typeof fallback === 'number' ? fallback : undefined,
  };
}

function checkboxProps(node: FieldNode, ctx: FieldContext): Props {
  const settings = settingsOf(node);
  const filled =
    'inactiveFilled' in settings || 'disabledFilled' in settings
      ? readFlag(firstOf(settings.inactiveFilled, settings.disabledFilled))
      : ctx.__qz_forms_embed
        ? true
        : undefined;
  const out: Props = {
    ...pick(settings, ['disabled', 'required', 'name', 'price', 'size', 'radius', 'accentColor', 'bgColor']),
    ...pick(settings, ['iconColor', 'disabledColor', 'icon', 'className', 'style']),
    label: captionOf(settings),
    indeterminate: settings.indeterminate === undefined ? undefined : readFlag(settings.indeterminate),
    inactiveFilled: filled,
  };
  // A round box: the kit's check box takes the roundness as its radius.
  if (readFlag(settings.circle)) out.radius = '50%';
  for (const key of Object.keys(out)) if (out[key] === undefined) delete out[key];
  return out;
}

function colorProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  return {
    ...pick(settings, ['disabled', 'placeholder', 'nullLabel', 'popoverSide', 'popoverAlign', 'className', 'id']),
    label: captionOf(settings),
    recentColors: Array.isArray(settings.recentColors) ? settings.recentColors : undefined,
  };
}

function filesProps(node: FieldNode): Props {
  const settings = settingsOf(node);
  return {
    ...pick(settings, ['description', 'accept', 'ttlMinutes', 'size']),
    title: captionOf(settings),
    multiple: settings.multiple === undefined ? true : readFlag(settings.multiple),
    addButtonText: settings.buttonText,
    enableStorage: readFlag(settings.enableStorage),
    disabled: [settings.disabled, settings.readonly, settings.readOnly].some((flag) => flag === true),
    circle: readFlag(settings.circle),
  };
}

const storeValue: FieldBind = (value, setValue) => ({ value, onValueChange: setValue });

const colorText = (value: unknown) => (typeof value === 'string' && value.trim() ? value : null);

/** Builds the table with what the form hands in. */
export function createFieldKinds(deps: FieldKindDeps): ReadonlyMap<string, FieldKind> {
  function FileKindField(props: Props & { value: unknown; nodeId: string; path: ValuePath; formInstanceId: string }) {
    const registry = deps.useDraftRegistry();
    return <QzFileField {...props} Uploader={deps.Uploader} registry={registry} pathKey={deps.pathKey(props.path)} />;
  }

  const selectBind: FieldBind = (value, setValue, values, setAt, node, _ctx, path) => {
    const after = (picked: QzSelectOption | QzSelectOption[] | null) =>
      deps.autofill?.({ node, path, picked, values, setAt });
    if (readFlag(settingsOf(node).multiple)) {
      return {
        values: selectIdsOf(value),
        onChange: (ids: QzSelectId[], options: QzSelectOption[]) => {
          setValue(ids);
          after(options);
        },
      };
    }
    return {
      value: selectIdOf(value),
      onChange: (id: QzSelectId | null, option: QzSelectOption | null) => {
        setValue(id);
        after(option);
      },
    };
  };

  const entries: FieldKind[] = [
    { type: 'input', Component: QzInput, mapProps: inputProps },
    { type: 'date', Component: QzDateRuntimeField, mapProps: dateProps, bind: storeValue },
    {
      type: 'datetime',
      Component: QzDateTimeRuntimeField,
      mapProps: (node) => ({ ...dateProps(node), withSeconds: readFlag(settingsOf(node).withSeconds) }),
      bind: (value, setValue, _values, _setAt, node) => ({
        value,
        onValueChange: setValue,
        withSeconds: readFlag(settingsOf(node).withSeconds),
      }),
    },
    { type: 'textarea', Component: QzTextarea, mapProps: textareaProps },
    { type: 'select', Component: QzSelectRuntimeField, mapProps: selectProps, bind: selectBind },
    {
      type: 'radio',
      Component: QzRadioRuntimeField,
      mapProps: radioProps,
      bind: (value, setValue) => ({ value: value ?? null, onValueChange: setValue }),
    },
    {
      type: 'files',
      Component: FileKindField,
      mapProps: filesProps,
      bind: (value, _setValue, _values, _setAt, node, _ctx, path, formInstanceId) => ({
        value,
        nodeId: node.id,
        path,
        formInstanceId,
      }),
    },
    {
      type: 'checkbox',
      Component: Checkbox,
      mapProps: checkboxProps,
      bind: (value, setValue) => ({ checked: readFlag(value), onCheckedChange: (next: boolean) => setValue(next) }),
    },
    {
      type: 'color',
      Component: QzColorPicker,
      mapProps: colorProps,
      bind: (value, setValue) => ({ value: colorText(value), onChange: setValue }),
    },
  ];
  const table = new Map<string, FieldKind>();
  for (const entry of entries) table.set(entry.type, entry);
  for (const [synonym, plain] of FIELD_KIND_SYNONYMS) {
    const entry = table.get(plain);
    if (entry) table.set(synonym, entry);
  }
  return table;
}

/** Product-prefixed type names and the plain kind they mean (the rich-text kind lives with its editor). */
export const FIELD_KIND_SYNONYMS: ReadonlyMap<string, string> = new Map([
  ['qzTextarea', 'textarea'],
  ['qzSelect', 'select'],
  ['qzRadio', 'radio'],
  ['qzCheckbox', 'checkbox'],
  ['qzColor', 'color'],
  ['qzEditorJs', 'editorjs'],
]);
