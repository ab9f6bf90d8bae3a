// Filters given from outside the table: shorthand values, their signature and how they are merged into the query.
import { isPlainObject } from '../../../../lib/object';
import { canonicalJson } from './tableQuery';
import type { TableFilter } from './tableTypes';

/** The filter an entry gives, or null when the entry removes its filter. */
export function externalFilterOf(key: string, value: unknown): TableFilter | null {
  if (value === null || value === undefined) return null;
  const blank = (item: unknown) => item === null || item === undefined || (typeof item === 'string' && !item.trim());
  if (isPlainObject(value) && ('operator' in value || 'field' in value || 'type' in value) && 'value' in value) {
    if (blank(value.value)) return null;
    return {
      id: typeof value.id === 'string' && value.id ? value.id : key,
      field: typeof value.field === 'string' && value.field ? value.field : key,
      type: typeof value.type === 'string' && value.type ? value.type : 'text',
      operator: typeof value.operator === 'string' ? value.operator : 'equal',
      value: value.value,
      source: typeof value.source === 'string' && value.source ? value.source : 'external',
      label: typeof value.label === 'string' ? value.label : key,
    };
  }
  if (blank(value)) return null;
  const base = { id: key, field: key, source: 'external', label: key, value };
  if (typeof value === 'string') return { ...base, operator: 'contains', type: 'text' };
  if (typeof value === 'number') return { ...base, operator: 'equal', type: 'numberRange' };
  if (typeof value === 'boolean') return { ...base, operator: 'equal', type: 'boolean' };
  if (Array.isArray(value)) return { ...base, operator: 'in', type: 'multiSelect' };
  if (isPlainObject(value) && ('from' in value || 'to' in value))
    return { ...base, operator: 'in_range', type: 'dateRange' };
  return { ...base, operator: 'equal', type: 'text' };
}

/** The content signature: sorted keys with each entry's operator, value, type, label and source. */
export function externalFiltersSignature(filters: Record<string, unknown> | null | undefined): string {
  const out: Record<string, unknown> = {};
  for (const key of Object.keys(filters ?? {}).sort()) {
    const filter = externalFilterOf(key, (filters ?? {})[key]);
    out[key] = filter
      ? {
          operator: filter.operator,
          value: filter.value,
          type: filter.type,
          label: filter.label,
          source: filter.source,
        }
      : null;
  }
  return canonicalJson(out);
}

const sameValue = (a: unknown, b: unknown): boolean => {
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((item, i) => item === b[i]);
  if (isPlainObject(a) && isPlainObject(b)) {
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((key) => a[key] === b[key]);
  }
  return a === b;
};

export function sameFilters(a: Record<string, TableFilter>, b: Record<string, TableFilter>): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => {
    const x = a[key];
    const y = Object.hasOwn(b, key) ? b[key] : undefined;
    if (!y) return false;
    return (
      (['id', 'field', 'type', 'operator', 'source', 'label'] as const).every((name) => x[name] === y[name]) &&
      sameValue(x.value, y.value)
    );
  });
}

/** Applies an external filter set; answers the new filters and the ids the set now owns. */
export function applyExternalFilters(
  current: Record<string, TableFilter>,
  external: Record<string, unknown>,
  previousIds: readonly string[],
  mode: 'merge' | 'replace',
): { filters: Record<string, TableFilter>; ids: string[] } {
  const next: Record<string, TableFilter> = mode === 'replace' ? {} : { ...current };
  if (mode === 'merge') {
    for (const id of previousIds) if (!Object.hasOwn(external, id)) delete next[id];
  }
  const ids: string[] = [];
  for (const [key, value] of Object.entries(external)) {
    const filter = externalFilterOf(key, value);
    if (filter) {
      next[filter.id] = filter;
      ids.push(filter.id);
    } else delete next[key];
  }
  return { filters: next, ids };
}
