// The cell text of a column: display rules, booleans, options, JSON, numbers, money and dates, plus the badge
// variant of a value.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { conditionHolds, urlTemplate } from './tableConditions';
import { formatDateValue, parseDateValue } from './tableDates';
import type { TableCheckboxOptions, TableColumnSpec, TableOption } from './tableDocument';
import { firstKey, recordOf, textOf, valueAtPath } from './tableValues';

const YES = new Set(['1', 'true', 'yes', 'y', 'on']);
const NO = new Set(['0', 'false', 'no', 'n', 'off']);

function optionLabel(options: readonly TableOption[], value: unknown): string | undefined {
  const text = textOf(value);
  return options.find((option) => String(option.value) === text)?.label;
}

export function rawCellValue(column: TableColumnSpec, row: AnyRecord): unknown {
  const render = recordOf(column.render);
  const display = firstKey(render, 'displayField', 'textField', 'labelField');
  if (typeof display === 'string' && display) return valueAtPath(row, display);
  return Object.hasOwn(row, column.field) ? row[column.field] : undefined;
}

function ruleText(text: unknown, row: AnyRecord): string {
  if (text === null || text === undefined) return '';
  if (typeof text === 'string') return urlTemplate(text, row);
  if (typeof text === 'number' || typeof text === 'boolean') return String(text);
  if (isPlainObject(text)) {
    if (Object.hasOwn(text, 'literal')) return textOf(text.literal);
    if (text.kind === 'literal') return textOf(text.value);
    const path = firstKey(text, 'field', 'path', 'key', 'name');
    if (typeof path === 'string') return textOf(valueAtPath(row, path));
  }
  return textOf(text);
}

function booleanText(value: unknown, render: AnyRecord, checkbox?: TableCheckboxOptions): string | undefined {
  let yes: boolean | undefined;
  if (typeof value === 'boolean') yes = value;
  else if (typeof value === 'number') yes = value !== 0;
  else if (typeof value === 'string') {
    const text = value.trim().toLowerCase();
    yes = YES.has(text) ? true : NO.has(text) ? false : undefined;
  }
  if (yes === undefined) return undefined;
  const yesText = textOf(firstKey(render, 'yesText', 'yes_text') ?? checkbox?.yesText ?? 'Да');
  const noText = textOf(firstKey(render, 'noText', 'no_text') ?? checkbox?.noText ?? 'Нет');
  return yes ? yesText : noText;
}

function compactJson(value: unknown): string {
  if (typeof value === 'string') {
    try {
      return JSON.stringify(JSON.parse(value));
    } catch {
      return value;
    }
  }
  return textOf(value);
}

/** Decimals from a format such as "0.00" or "#,##0.###": the count of 0 and # after the last point. */
export function decimalsFromFormat(format: unknown): number | undefined {
  if (typeof format !== 'string' || !format) return undefined;
  const at = format.lastIndexOf('.');
  if (at < 0) return 0;
  const tail = format.slice(at + 1);
  return /^[0#]+$/.test(tail) ? tail.length : undefined;
}

function toNumber(value: unknown): number | null {
  const number = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
  return Number.isFinite(number) ? number : null;
}

const formatters = new Map<string, Intl.NumberFormat>();

// Building a number format is costly next to using one: a page of cells shares a few.
function numberFormat(key: string, options?: Intl.NumberFormatOptions): Intl.NumberFormat {
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.NumberFormat(undefined, options);
    formatters.set(key, format);
  }
  return format;
}

function moneyText(number: number, currency: string): string {
  try {
    return numberFormat(`currency:${currency}`, { style: 'currency', currency }).format(number);
  } catch {
    return numberFormat('plain').format(number);
  }
}

function numberText(type: string, value: unknown, column: TableColumnSpec, render: AnyRecord): string | undefined {
  const number = toNumber(value);
  if (number === null) return undefined;
  if (type === 'money' || type === 'currency') {
    return moneyText(number, textOf(render.currency ?? column.raw.currency ?? 'RUB') || 'RUB');
  }
  if (type === 'int' || type === 'integer') return numberFormat('plain').format(Math.trunc(number));
  const given = toNumber(render.decimals ?? column.raw.decimals);
  const decimals = given ?? decimalsFromFormat(render.format) ?? decimalsFromFormat(column.format);
  if (decimals === undefined) return numberFormat('plain').format(number);
  const digits = Math.min(8, Math.max(0, Math.trunc(decimals)));
  const options = { minimumFractionDigits: digits, maximumFractionDigits: digits };
  return numberFormat(`fixed:${digits}`, options).format(number);
}

function listText(list: unknown[], options: readonly TableOption[]): string {
  return list.map((item) => optionLabel(options, item) ?? textOf(item)).join(', ');
}

function typedText(type: string, value: unknown, column: TableColumnSpec, render: AnyRecord, now: Date): string {
  if (type === 'boolean' || type === 'bool') {
    const text = booleanText(value, render, column.checkboxOptions);
    if (text !== undefined) return text;
  }
  const label = optionLabel(column.options, value);
  if (label !== undefined && !Array.isArray(value)) return label;
  if (type === 'json' || type === 'object') return compactJson(value);
  if (Array.isArray(value)) return listText(value, column.options);
  if (column.filterType === 'multiSelect' && typeof value === 'string' && value.includes(',')) {
    return listText(
      value.split(',').map((part) => part.trim()),
      column.options,
    );
  }
  if (['money', 'currency', 'int', 'integer', 'float', 'number', 'decimal', 'numeric'].includes(type)) {
    return numberText(type, value, column, render) ?? textOf(value);
  }
  if (type === 'date' || type === 'datetime' || type === 'timestamp') {
    const parsed = parseDateValue(value);
    if (!parsed) return textOf(value);
    const format = firstKey(render, 'dateFormat', 'date_format', 'format') ?? column.format;
    return formatDateValue(parsed, type === 'date' ? 'date' : 'datetime', textOf(format ?? ''), now);
  }
  return textOf(value);
}

export function displayTypeOf(column: TableColumnSpec): string {
  const renderType = textOf(recordOf(column.render).type ?? '').trim();
  if (renderType && renderType.toLowerCase() !== 'text') return renderType.toLowerCase();
  return (column.type || 'string').toLowerCase();
}

/** The text a cell shows. */
export function cellText(column: TableColumnSpec, row: AnyRecord, now: Date = new Date()): string {
  const render = recordOf(column.render);
  if (Array.isArray(render.rules)) {
    for (const rule of render.rules) {
      if (!isPlainObject(rule)) continue;
      const when = firstKey(rule, 'when', 'if', 'condition', 'visibleWhen');
      if (conditionHolds(when, row)) return ruleText(firstKey(rule, 'text', 'label', 'display', 'value'), row);
    }
  }
  const value = rawCellValue(column, row);
  if (value === null || value === undefined) return '';
  return typedText(displayTypeOf(column), value, column, render, now);
}

export type BadgeVariant = 'success' | 'destructive' | 'warning' | 'info' | 'neutral' | 'default';

const BADGE_WORDS: ReadonlyMap<string, BadgeVariant> = new Map([
  ...['approved', 'active', 'paid', 'success', 'done', 'yes', '1', 'true'].map((w) => [w, 'success'] as const),
  ...['blocked', 'error', 'failed', 'danger', 'destructive', 'no', '0', 'false'].map(
    (w) => [w, 'destructive'] as const,
  ),
  ...['draft', 'pending', 'medium', 'warning', 'review'].map((w) => [w, 'warning'] as const),
  ...['high', 'urgent', 'info', 'new'].map((w) => [w, 'info'] as const),
]);
const VARIANT_CLASSES: ReadonlyMap<string, string> = new Map([
  ['success', 'qz-rt-badge-success'],
  ['warning', 'qz-rt-badge-warning'],
  ['destructive', 'qz-rt-badge-destructive'],
  ['danger', 'qz-rt-badge-destructive'],
  ['error', 'qz-rt-badge-destructive'],
  ['info', 'qz-rt-badge-info'],
  ['primary', 'qz-rt-badge-info'],
  ['neutral', 'qz-rt-badge-neutral'],
  ['muted', 'qz-rt-badge-neutral'],
]);

/** The style class of a badge for a raw value. */
export function badgeClassOf(render: AnyRecord, value: unknown): string {
  const text = textOf(value ?? '');
  const lower = text.trim().toLowerCase();
  const map = recordOf(render.variantMap);
  const named =
    (Object.hasOwn(map, text) ? map[text] : undefined) ??
    (Object.hasOwn(map, lower) ? map[lower] : undefined) ??
    render.variant;
  const variant = named !== undefined && named !== null ? textOf(named).toLowerCase() : BADGE_WORDS.get(lower);
  return VARIANT_CLASSES.get(variant ?? '') ?? 'qz-rt-badge-default';
}
