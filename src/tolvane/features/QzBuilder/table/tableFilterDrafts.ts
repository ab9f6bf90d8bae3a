// Filter drafts of the editors: what a column's editor holds while open, and the filter object it applies.
import type { TableColumn, TableFilter, TableOptionItem } from './tableTypes';

export type DateTab = 'quick' | 'compare' | 'range';

export interface FilterDraft {
  operator: string;
  value: string;
  values: string[];
  from: string;
  to: string;
  tab: DateTab;
}

export const EMPTY_DRAFT: FilterDraft = { operator: '', value: '', values: [], from: '', to: '', tab: 'quick' };

export const columnOptions = (column: TableColumn): TableOptionItem[] =>
  column.meta?.filterOptions ?? column.meta?.options ?? [];

export const filterTypeOfColumn = (column: TableColumn): string => column.filterType || 'text';

const FILL_TESTS = new Set(['is_filled', 'is_empty']);

export function draftFromFilter(column: TableColumn, filter: TableFilter | undefined): FilterDraft {
  if (!filter) return { ...EMPTY_DRAFT, operator: filterTypeOfColumn(column) === 'text' ? 'contains' : '' };
  const value = filter.value;
  const range =
    value && typeof value === 'object' && !Array.isArray(value) ? (value as { from?: unknown; to?: unknown }) : {};
  const text = (item: unknown) => (item === null || item === undefined ? '' : String(item));
  const type = filterTypeOfColumn(column);
  const draft: FilterDraft = {
    ...EMPTY_DRAFT,
    operator: filter.operator,
    value: Array.isArray(value) ? '' : typeof value === 'object' ? '' : text(value),
    values: Array.isArray(value) ? value.map(text) : [],
    from: text(range.from),
    to: text(range.to),
  };
  if (type === 'dateRange') {
    draft.tab = filter.operator === 'date_preset' ? 'quick' : filter.operator === 'in_range' ? 'range' : 'compare';
    draft.value = draft.value.slice(0, 10);
    draft.from = draft.from.slice(0, 10);
    draft.to = draft.to.slice(0, 10);
  }
  return draft;
}

function uniqueTexts(values: readonly string[]): string[] {
  return [...new Set(values.map((item) => item.trim()).filter(Boolean))];
}

/** The filter a draft applies, or null when it removes the column's filter. */
export function filterFromDraft(column: TableColumn, draft: FilterDraft, source: string): TableFilter | null {
  const base = {
    id: column.id,
    field: column.field ?? column.id,
    type: filterTypeOfColumn(column),
    source,
    label: column.header ?? column.id,
  };
  const value = draft.value.trim();
  switch (base.type) {
    case 'boolean':
    case 'select':
      return value ? { ...base, operator: 'equal', value } : null;
    case 'multiSelect': {
      const values = uniqueTexts(draft.values.length ? draft.values : draft.value.split(','));
      return values.length ? { ...base, operator: 'contains_any', value: values } : null;
    }
    case 'numberRange': {
      const from = draft.from.trim();
      const to = draft.to.trim();
      return from || to ? { ...base, operator: 'in_range', value: { from, to } } : null;
    }
    case 'dateRange': {
      if (draft.tab === 'quick') return value ? { ...base, operator: 'date_preset', value } : null;
      if (draft.tab === 'compare') return value && draft.operator ? { ...base, operator: draft.operator, value } : null;
      const from = draft.from.trim();
      const to = draft.to.trim();
      return from || to ? { ...base, operator: 'in_range', value: { from, to } } : null;
    }
    case 'text': {
      const operator = draft.operator || 'contains';
      if (FILL_TESTS.has(operator)) return { ...base, operator, value: 1 };
      return value ? { ...base, operator, value } : null;
    }
    default:
      return value ? { ...base, operator: draft.operator || 'equal', value } : null;
  }
}

export const isFillTest = (operator: string) => FILL_TESTS.has(operator);
