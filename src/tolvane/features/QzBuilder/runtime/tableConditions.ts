// The small languages of a table document: row conditions, templates, value expressions and the locked-key rule
// of parameter merging.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { firstKey, isFalsySetting, textOf, valueAtPath } from './tableValues';

/** What value expressions and plain templates see besides the row (inline value, selection). */
export interface TableCallContext {
  inlineValue?: unknown;
  selectedValue?: unknown;
  value?: unknown;
  selectedRows?: AnyRecord[];
  selectedRowKeys?: string[];
  selectedValues?: unknown[];
  selectedIds?: unknown[];
  selectedField?: string;
  selectedCount?: number;
  [key: string]: unknown;
}

type Operator = 'equals' | 'notEquals' | 'in' | 'notIn' | 'empty' | 'notEmpty' | 'truthy' | 'falsy';

const OPERATORS: ReadonlyMap<string, Operator> = new Map([
  ...['=', '==', '===', 'eq', 'equal'].map((name) => [name, 'equals'] as const),
  ...['!=', '!==', '<>', 'ne', 'neq', 'not_equal', 'not-equal', 'not equals', 'notequals'].map(
    (name) => [name, 'notEquals'] as const,
  ),
  ...['in', 'oneof', 'one_of', 'one-of'].map((name) => [name, 'in'] as const),
  ...['notin', 'not_in', 'not-in'].map((name) => [name, 'notIn'] as const),
  ...['empty', 'is_empty', 'is-empty'].map((name) => [name, 'empty'] as const),
  ...['notempty', 'not_empty', 'not-empty'].map((name) => [name, 'notEmpty'] as const),
  ...['truthy', 'true'].map((name) => [name, 'truthy'] as const),
  ...['falsy', 'false'].map((name) => [name, 'falsy'] as const),
]);

const asText = (value: unknown): string => (value === null || value === undefined ? '' : textOf(value));
const isEmptyValue = (value: unknown): boolean => value === null || value === undefined || asText(value).trim() === '';

function testField(condition: AnyRecord, row: unknown): boolean {
  const field = firstKey(condition, 'field', 'path', 'key', 'name');
  if (typeof field !== 'string' || !field) return true;
  const actual = valueAtPath(row, field);
  const hasNotEquals = Object.hasOwn(condition, 'notEquals');
  const expected = firstKey(condition, 'value', 'equals', 'eq') ?? (hasNotEquals ? condition.notEquals : undefined);
  const name = textOf(firstKey(condition, 'operator', 'op') ?? '')
    .trim()
    .toLowerCase();
  const operator: Operator = OPERATORS.get(name) ?? (name ? 'equals' : hasNotEquals ? 'notEquals' : 'equals');
  const list = Array.isArray(expected) ? expected.map(asText) : [asText(expected)];
  switch (operator) {
    case 'equals':
      return asText(actual) === asText(expected);
    case 'notEquals':
      return asText(actual) !== asText(expected);
    case 'in':
      return list.includes(asText(actual));
    case 'notIn':
      return !list.includes(asText(actual));
    case 'empty':
      return isEmptyValue(actual);
    case 'notEmpty':
      return !isEmptyValue(actual);
    case 'truthy':
      return !isFalsySetting(actual) && !isEmptyValue(actual);
    case 'falsy':
      return isFalsySetting(actual) || isEmptyValue(actual);
  }
}

/** Whether a condition holds for a row (absent: true). */
export function conditionHolds(condition: unknown, row: unknown): boolean {
  if (condition === undefined || condition === null) return true;
  if (typeof condition === 'boolean') return condition;
  if (Array.isArray(condition)) return condition.every((item) => conditionHolds(item, row));
  if (!isPlainObject(condition)) return !isFalsySetting(condition);
  const all = firstKey(condition, 'all', 'and');
  if (Array.isArray(all)) return all.every((item) => conditionHolds(item, row));
  const any = firstKey(condition, 'any', 'or');
  if (Array.isArray(any)) return any.some((item) => conditionHolds(item, row));
  if (Object.hasOwn(condition, 'not')) return !conditionHolds(condition.not, row);
  return testField(condition, row);
}

/** An action or column is shown for the row unless `visibleWhen` fails or `hiddenWhen` holds. */
export function visibleForRow(entry: AnyRecord, row: unknown): boolean {
  if (entry.visibleWhen !== undefined && !conditionHolds(entry.visibleWhen, row)) return false;
  return !(entry.hiddenWhen !== undefined && entry.hiddenWhen !== null && conditionHolds(entry.hiddenWhen, row));
}

const TEMPLATE_PATTERN = /\{\{\s*([A-Za-z0-9_.-]+)\s*\}\}/g;

/** URL form: values from the row, each URL-encoded so that it stays inside its path segment or query value. */
export function urlTemplate(template: unknown, row: unknown): string {
  return textOf(template ?? '').replace(TEMPLATE_PATTERN, (_all, path: string) =>
    encodeURIComponent(asText(valueAtPath(row, path))),
  );
}

function contextThenRow(path: string, row: unknown, context: TableCallContext | undefined): unknown {
  const fromContext = context ? valueAtPath(context, path) : undefined;
  return fromContext !== undefined && fromContext !== null ? fromContext : valueAtPath(row, path);
}

/** Plain form: values from the call context first, then the row, as plain text. */
export function plainTemplate(template: unknown, row: unknown, context?: TableCallContext): string {
  return textOf(template ?? '').replace(TEMPLATE_PATTERN, (_all, path: string) =>
    asText(contextThenRow(path, row, context)),
  );
}

/**
 * An address template whose substitutions are URL-encoded, as the plain form would give them otherwise: a row
 * value can never add path segments, a query or a fragment to an API address.
 */
export function addressTemplate(template: unknown, row: unknown, context?: TableCallContext): string {
  return textOf(template ?? '').replace(TEMPLATE_PATTERN, (_all, path: string) =>
    encodeURIComponent(asText(contextThenRow(path, row, context))),
  );
}

function selectedOf(key: unknown, context: TableCallContext | undefined, options: AnyRecord): unknown {
  const rows = Array.isArray(context?.selectedRows) ? context.selectedRows : [];
  const field =
    typeof key === 'string' && key.trim() ? key.trim() : key === true ? context?.selectedField || 'id' : 'id';
  const values = rows.length
    ? rows.map((row) => valueAtPath(row, field)).filter((value) => !isEmptyValue(value))
    : [...(context?.selectedRowKeys ?? [])];
  const format = textOf(firstKey(options, 'as', 'format') ?? '').toLowerCase();
  return format === 'json' ? JSON.stringify(values) : values;
}

const SELECTION_KEYS = ['selectedRows', 'selectedRowKeys', 'selectedValues'];

/** Evaluates a value expression over the row and the call context. */
export function evaluateValue(expression: unknown, row: unknown, context?: TableCallContext): unknown {
  if (typeof expression === 'string') return plainTemplate(expression, row, context);
  if (Array.isArray(expression)) return expression.map((item) => evaluateValue(item, row, context));
  if (!isPlainObject(expression)) return expression;
  const rowPath = firstKey(expression, 'field', 'row', 'path');
  if (rowPath !== undefined) return valueAtPath(row, textOf(rowPath));
  if (Object.hasOwn(expression, 'context'))
    return context ? valueAtPath(context, textOf(expression.context)) : undefined;
  if (Object.hasOwn(expression, 'inlineValue')) return context?.inlineValue;
  if (Object.hasOwn(expression, 'selectedValue')) return context?.inlineValue ?? context?.selectedValue;
  for (const key of SELECTION_KEYS) {
    if (Object.hasOwn(expression, key)) return selectedOf(expression[key], context, expression);
  }
  if (Object.hasOwn(expression, 'template')) return plainTemplate(expression.template, row, context);
  if (Object.hasOwn(expression, 'literal')) return expression.literal;
  if (Object.hasOwn(expression, 'value')) return expression.value;
  const out: AnyRecord = {};
  for (const [key, item] of Object.entries(expression)) out[key] = evaluateValue(item, row, context);
  return out;
}

/** An object of value expressions evaluated key by key (non-objects give an empty object). */
export function evaluateParams(expressions: unknown, row: unknown, context?: TableCallContext): AnyRecord {
  if (!isPlainObject(expressions)) return {};
  const out: AnyRecord = {};
  for (const [key, item] of Object.entries(expressions)) out[key] = evaluateValue(item, row, context);
  return out;
}

/** Lays the parameters over the screen's; locked keys keep the screen's value, or go when the screen has none. */
export function mergeLocked(params: AnyRecord, screen: AnyRecord, lockedKeys: readonly string[]): AnyRecord {
  const out: AnyRecord = { ...screen, ...params };
  for (const key of lockedKeys) {
    if (Object.hasOwn(screen, key) && screen[key] !== undefined) out[key] = screen[key];
    else delete out[key];
  }
  return out;
}

/** API bodies, handler and copy source parameters: merged only when the screen has locked keys. */
export function mergeWhenLocked(params: AnyRecord, screen: AnyRecord, lockedKeys: readonly string[]): AnyRecord {
  return lockedKeys.length ? mergeLocked(params, screen, lockedKeys) : params;
}
