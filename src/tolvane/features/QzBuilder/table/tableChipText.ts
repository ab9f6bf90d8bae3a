// The value text of a filter chip.
import { columnOptions } from './tableFilterDrafts';
import type { TableColumn, TableFilter } from './tableTypes';
import { DATE_COMPARE_OPERATORS, DATE_PRESETS, OPERATOR_LABELS, VIEW_TEXTS } from './tableViewTexts';

const text = (value: unknown) => (value === null || value === undefined ? '' : String(value));

function rangeParts(value: unknown): { from: string; to: string } {
  const record = value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
  return { from: text(record.from).trim(), to: text(record.to).trim() };
}

function labelsOf(column: TableColumn | undefined, values: unknown[]): string | null {
  const options = column ? columnOptions(column) : [];
  const labels = values.map((value) => options.find((option) => String(option.value) === text(value))?.label);
  return labels.every((label) => label !== undefined) ? labels.join(', ') : null;
}

export function filterChipValue(filter: TableFilter, column: TableColumn | undefined): string {
  const operator = filter.operator;
  const label = OPERATOR_LABELS.get(operator) ?? operator;
  const value = filter.value;
  if (filter.type === 'select' || filter.type === 'multiSelect') {
    const list = Array.isArray(value) ? value : [value];
    const labels = labelsOf(column, list);
    if (labels !== null) return labels;
  }
  if (filter.type === 'boolean') {
    const options = column?.meta?.checkboxOptions;
    if (options && text(value) === options.yes) return options.yesText;
    if (options && text(value) === options.no) return options.noText;
  }
  if (operator === 'date_preset') return DATE_PRESETS.find(([key]) => key === text(value))?.[1] ?? text(value);
  if (filter.type === 'dateRange' && operator === 'in_range') {
    const { from, to } = rangeParts(value);
    if (from && to) return `${VIEW_TEXTS.since}${from}${VIEW_TEXTS.by}${to}`;
    return from ? `${VIEW_TEXTS.since}${from}` : `${VIEW_TEXTS.until}${to}`;
  }
  if (filter.type === 'dateRange') {
    const compare = DATE_COMPARE_OPERATORS.find(([key]) => key === operator)?.[1];
    if (compare) return `${compare.replace(/^\S+\s/, '')} ${text(value)}`;
  }
  if (operator === 'is_filled' || operator === 'is_empty') return label;
  if (operator === 'in' || operator === 'not_in')
    return Array.isArray(value) ? value.map(text).join(', ') : text(value);
  if (operator === 'in_range') {
    const { from, to } = rangeParts(value);
    const range = from && to ? `${from} – ${to}` : from ? `от ${from}` : `до ${to}`;
    return OPERATOR_LABELS.has(operator) ? `${label} ${range}` : range;
  }
  return `${label} ${Array.isArray(value) ? value.map(text).join(', ') : text(value)}`;
}

export function searchFieldsText(headers: string[]): string {
  if (headers.length <= 2) return headers.join(', ');
  return VIEW_TEXTS.moreFields(headers[0], headers.length - 1);
}
