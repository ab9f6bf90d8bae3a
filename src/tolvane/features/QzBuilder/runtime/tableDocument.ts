// The table document reader: columns, default sort, row selection, the facet panel, the row count and the address
// state settings. Settings are read tolerantly: several names and places, the first found wins.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { firstKey, isScalar, isTruthySetting, recordOf, textOf } from './tableValues';

export type TableFilterType = 'select' | 'multiSelect' | 'numberRange' | 'dateRange' | 'boolean' | 'text';

export interface TableOption {
  value: string | number | boolean;
  label: string;
  count?: number;
}

export interface TableCheckboxOptions {
  yes: string;
  no: string;
  yesText: string;
  noText: string;
  nullAsNo: boolean;
}

export interface TableColumnSpec {
  id: string;
  field: string;
  title: string;
  type: string;
  align?: string;
  width?: number | string;
  minWidth?: number | string;
  maxWidth?: number | string;
  visible: boolean;
  tooltip?: string;
  format?: string;
  render?: AnyRecord;
  sortable?: boolean;
  filterable: boolean;
  filterType: TableFilterType;
  options: TableOption[];
  optionsSource?: AnyRecord;
  checkboxOptions?: TableCheckboxOptions;
  /** The column entry as written, for the display keys read at render time (currency, decimals). */
  raw: AnyRecord;
}

export const ACTIONS_COLUMN_ID = '__actions__';

const FILTER_SETTINGS: ReadonlyMap<string, TableFilterType> = new Map([
  ['select', 'select'],
  ['dropdown', 'select'],
  ['multiselect', 'multiSelect'],
  ['multi_select', 'multiSelect'],
  ['multi-select', 'multiSelect'],
  ['number', 'numberRange'],
  ['range', 'numberRange'],
  ['numberrange', 'numberRange'],
  ['number_range', 'numberRange'],
  ['date', 'dateRange'],
  ['datetime', 'dateRange'],
  ['daterange', 'dateRange'],
  ['date_range', 'dateRange'],
  ['bool', 'boolean'],
  ['boolean', 'boolean'],
  ['checkbox', 'boolean'],
]);
const NUMBER_TYPES = new Set(['int', 'integer', 'float', 'number', 'decimal', 'money']);
const DATE_TYPES = new Set(['date', 'datetime', 'timestamp']);
const TEXT_LIKE_TYPES = new Set(['', 'string', 'text', 'varchar', 'char', 'email', 'phone', 'url']);

export function filterTypeOf(setting: unknown, dataType: unknown): TableFilterType {
  const named = FILTER_SETTINGS.get(
    textOf(setting ?? '')
      .trim()
      .toLowerCase(),
  );
  if (named) return named;
  const type = textOf(dataType ?? '')
    .trim()
    .toLowerCase();
  if (NUMBER_TYPES.has(type)) return 'numberRange';
  if (DATE_TYPES.has(type)) return 'dateRange';
  if (type === 'bool' || type === 'boolean') return 'boolean';
  return 'text';
}

export function isTextLikeColumn(column: Pick<TableColumnSpec, 'id' | 'type'>): boolean {
  return (
    column.id !== ACTIONS_COLUMN_ID &&
    TEXT_LIKE_TYPES.has(
      textOf(column.type ?? '')
        .trim()
        .toLowerCase(),
    )
  );
}

export function optionsOf(value: unknown): TableOption[] {
  if (!Array.isArray(value)) return [];
  const out: TableOption[] = [];
  for (const item of value) {
    if (isScalar(item)) {
      out.push({ value: item, label: String(item) });
      continue;
    }
    if (!isPlainObject(item)) continue;
    const optionValue = firstKey(item, 'value', 'id', 'key');
    if (!isScalar(optionValue)) continue;
    const label = firstKey(item, 'label', 'text');
    const count = typeof item.count === 'number' ? item.count : undefined;
    out.push({ value: optionValue, label: label === undefined ? String(optionValue) : textOf(label), count });
  }
  return out;
}

export function checkboxOptionsOf(value: unknown): TableCheckboxOptions | undefined {
  if (!isPlainObject(value)) return undefined;
  const text = (fallback: string, ...keys: string[]): string => {
    const found = firstKey(value, ...keys);
    return found === undefined || found === null ? fallback : textOf(found);
  };
  return {
    yes: text('1', 'yes_value', 'yesValue'),
    no: text('0', 'no_value', 'noValue'),
    yesText: text('Да', 'yes_text', 'yesText', 'yesLabel'),
    noText: text('Нет', 'no_text', 'noText', 'noLabel'),
    nullAsNo: isTruthySetting(value.null_as_no),
  };
}

const DISPLAY_KEYS = ['align', 'width', 'minWidth', 'maxWidth', 'tooltip'] as const;

function displayOf(entry: AnyRecord): Partial<TableColumnSpec> {
  const out: Partial<TableColumnSpec> = {};
  for (const key of DISPLAY_KEYS) {
    const value = entry[key];
    if (typeof value === 'string' || typeof value === 'number') (out as AnyRecord)[key] = value;
  }
  if (typeof entry.format === 'string') out.format = entry.format;
  if (isPlainObject(entry.render)) out.render = entry.render;
  if (typeof entry.sortable === 'boolean') out.sortable = entry.sortable;
  return out;
}

function filterPartsOf(entry: AnyRecord, filter: AnyRecord, type: string) {
  const setting = firstKey(filter, 'type', 'control') ?? entry.filterType;
  const options = optionsOf(firstKey(filter, 'options') ?? entry.options);
  const source = firstKey(filter, 'optionsSource') ?? firstKey(entry, 'optionsSource', 'filterOptionsSource');
  const checkbox = firstKey(filter, 'checkboxOptions') ?? entry.checkboxOptions;
  return {
    filterType: filterTypeOf(setting, type),
    options,
    optionsSource: isPlainObject(source) ? source : undefined,
    checkboxOptions: checkboxOptionsOf(checkbox),
  };
}

function uiColumn(entry: unknown): TableColumnSpec | null {
  if (!isPlainObject(entry)) return null;
  const valueField = isPlainObject(entry.value) ? entry.value.field : undefined;
  const field = [valueField, entry.field, entry.id].map((item) => textOf(item ?? '').trim()).find(Boolean) ?? '';
  if (!field) return null;
  const type = textOf(firstKey(entry, 'dataType', 'type') ?? 'string');
  const filter = recordOf(entry.filter);
  return {
    ...displayOf(entry),
    id: textOf(entry.id ?? field) || field,
    field,
    title: textOf(firstKey(entry, 'header', 'title', 'label') ?? field),
    type,
    visible: entry.visible !== false,
    filterable: entry.filterable === true || filter.enabled === true || filter.visible === true,
    ...filterPartsOf(entry, filter, type),
    raw: entry,
  };
}

function modelColumn(entry: unknown): TableColumnSpec | null {
  if (!isPlainObject(entry)) return null;
  const id = textOf(entry.id ?? entry.field ?? 'col') || 'col';
  const field = textOf(entry.field ?? id) || id;
  const type = textOf(entry.type ?? 'string');
  const filter = recordOf(entry.filter);
  return {
    ...displayOf(entry),
    id,
    field,
    title: textOf(entry.title ?? entry.field ?? id),
    type,
    visible: entry.visible !== false,
    filterable: entry.filterable === true || filter.enabled === true,
    ...filterPartsOf(entry, filter, type),
    raw: entry,
  };
}

/** Columns named by a data answer's `columns` metadata. */
export function answerColumn(entry: unknown): TableColumnSpec | null {
  if (!isPlainObject(entry)) return null;
  const name = textOf(entry.name ?? '').trim();
  if (!name) return null;
  const type = textOf(entry.type ?? 'string');
  const checkbox = entry.checkboxOptions ?? entry.checkbox_options ?? recordOf(entry.meta).checkboxOptions;
  return {
    id: name,
    field: name,
    title: textOf(firstKey(entry, 'title', 'label') ?? name),
    type,
    visible: true,
    render: isPlainObject(entry.render) ? entry.render : undefined,
    filterable: false,
    filterType: filterTypeOf(undefined, type),
    options: [],
    checkboxOptions: checkboxOptionsOf(checkbox),
    raw: entry,
  };
}

function columnList(list: unknown, read: (entry: unknown) => TableColumnSpec | null): TableColumnSpec[] {
  if (!Array.isArray(list)) return [];
  return list.map(read).filter((column): column is TableColumnSpec => column !== null);
}

/** The document's columns from the first non-empty source (ui, model, the last answer's metadata). */
export function tableColumnsOf(spec: unknown, answerColumns: unknown = []): TableColumnSpec[] {
  const doc = recordOf(spec);
  const fromUi = columnList(recordOf(doc.ui).columns, uiColumn);
  if (fromUi.length) return fromUi;
  const fromModel = columnList(recordOf(doc.model).columns, modelColumn);
  if (fromModel.length) return fromModel;
  return columnList(answerColumns, answerColumn);
}

/** Whether a column's filter asks the table API for its options. */
export function needsRemoteOptions(column: TableColumnSpec): boolean {
  if (column.id === ACTIONS_COLUMN_ID || !column.filterable) return false;
  const kind = textOf(firstKey(column.optionsSource, 'kind', 'type') ?? '')
    .trim()
    .toLowerCase();
  if (column.optionsSource && kind !== 'static' && kind !== 'manual') return true;
  return (column.filterType === 'select' || column.filterType === 'multiSelect') && column.options.length === 0;
}

export interface TableSortEntry {
  id: string;
  desc?: boolean;
}

const DESCENDING = new Set(['desc', 'descending']);

export function defaultSortOf(spec: unknown): TableSortEntry[] {
  const doc = recordOf(spec);
  const uiRuntime = recordOf(recordOf(doc.ui).runtime);
  const runtime = recordOf(doc.runtime);
  const setting =
    firstKey(uiRuntime, 'sortBy', 'sort') ?? firstKey(runtime, 'sortBy', 'sort') ?? firstKey(doc, 'defaultSort');
  const entries = Array.isArray(setting) ? setting : setting === undefined ? [] : [setting];
  const out: TableSortEntry[] = [];
  for (const entry of entries) {
    if (!isPlainObject(entry)) continue;
    const id = textOf(firstKey(entry, 'id', 'field', 'key', 'column') ?? '').trim();
    if (!id || id === ACTIONS_COLUMN_ID) continue;
    const direction = textOf(firstKey(entry, 'dir', 'direction', 'order') ?? '').toLowerCase();
    out.push(entry.desc === true || DESCENDING.has(direction) ? { id, desc: true } : { id });
  }
  return out;
}
