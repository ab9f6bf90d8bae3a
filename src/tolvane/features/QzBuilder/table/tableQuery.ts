// The table query: defaults, the normalised form used for the address and comparisons, page clamping, row keys
// and column pin offsets.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import type { PinSide, RowSelectionSettings, TableColumn, TableQuery, TableSort } from './tableTypes';

export const DEFAULT_PAGE_SIZE = 25;

export function defaultQuery(initial?: Partial<TableQuery>): TableQuery {
  return {
    pageIndex: 0,
    pageSize: DEFAULT_PAGE_SIZE,
    sortBy: [],
    filters: {},
    extra: {},
    ...(initial ?? {}),
  };
}

export function normalizeSort(value: unknown): TableSort[] {
  if (!Array.isArray(value)) return [];
  const out: TableSort[] = [];
  for (const entry of value) {
    if (!isPlainObject(entry) || typeof entry.id !== 'string' || !entry.id.trim()) continue;
    out.push(entry.desc === true ? { id: entry.id, desc: true } : { id: entry.id });
  }
  return out;
}

export function normalizeQuery(query: Partial<TableQuery> | null | undefined): TableQuery {
  const source = query ?? {};
  const index = Math.floor(Number(source.pageIndex));
  const size = Math.floor(Number(source.pageSize));
  return {
    pageIndex: Number.isFinite(index) ? Math.max(0, index) : 0,
    pageSize: Number.isFinite(size) && size > 0 ? size : DEFAULT_PAGE_SIZE,
    sortBy: normalizeSort(source.sortBy),
    filters: isPlainObject(source.filters) ? source.filters : {},
    extra: isPlainObject(source.extra) ? source.extra : {},
  };
}

export function pageCount(total: number, pageSize: number): number {
  return Math.max(1, Math.ceil(total / Math.max(1, pageSize)));
}

export function clampPageIndex(index: number, total: number, pageSize: number): number {
  const pages = pageCount(total, pageSize);
  return Math.min(Math.max(0, Math.floor(index) || 0), pages - 1);
}

export function normalizeRowSelection(value: unknown): RowSelectionSettings {
  if (value === true) return { enabled: true, mode: 'multiple' };
  if (isPlainObject(value) && value.enabled !== false) {
    return {
      enabled: true,
      mode: value.mode === 'single' ? 'single' : 'multiple',
      getRowKey:
        typeof value.getRowKey === 'function' ? (value.getRowKey as RowSelectionSettings['getRowKey']) : undefined,
    };
  }
  return { enabled: false, mode: 'multiple' };
}

export function rowKeyOf(selection: RowSelectionSettings, row: AnyRecord, index: number): string {
  if (selection.getRowKey) {
    const key = selection.getRowKey(row, index);
    if (key !== undefined && key !== null) return String(key);
  }
  return String(index);
}

export function toggleSelection(keys: readonly string[], key: string, mode: 'single' | 'multiple'): string[] {
  const has = keys.includes(key);
  if (mode === 'single') return has ? [] : [key];
  return has ? keys.filter((item) => item !== key) : [...keys, key];
}

export function pinOf(column: TableColumn, state: Record<string, PinSide>): PinSide {
  const entry = Object.hasOwn(state, column.id) ? state[column.id] : undefined;
  if (entry) return entry;
  return column.pin ?? 'none';
}

function widthOf(column: TableColumn): number {
  if (typeof column.width === 'number' && Number.isFinite(column.width)) return column.width;
  const match = typeof column.width === 'string' ? /^\s*(\d+(\.\d+)?)/.exec(column.width) : null;
  return match ? Number(match[1]) : 160;
}

/** Sticky offsets of pinned columns: left ones from the left edge (after the selection column), right ones from the right. */
export function pinOffsets(
  columns: readonly TableColumn[],
  state: Record<string, PinSide>,
  selection: boolean,
): Map<string, { side: 'left' | 'right'; offset: number }> {
  const out = new Map<string, { side: 'left' | 'right'; offset: number }>();
  let left = selection ? 44 : 0;
  for (const column of columns) {
    if (pinOf(column, state) !== 'left') continue;
    out.set(column.id, { side: 'left', offset: left });
    left += widthOf(column);
  }
  let right = 0;
  for (const column of [...columns].reverse()) {
    if (pinOf(column, state) !== 'right') continue;
    out.set(column.id, { side: 'right', offset: right });
    right += widthOf(column);
  }
  return out;
}

/** JSON with object keys sorted at every level. */
export function canonicalJson(value: unknown): string {
  const walk = (item: unknown): unknown => {
    if (Array.isArray(item)) return item.map(walk);
    if (isPlainObject(item)) {
      const out: AnyRecord = {};
      for (const key of Object.keys(item).sort()) {
        if (item[key] !== undefined) out[key] = walk(item[key]);
      }
      return out;
    }
    return item;
  };
  return JSON.stringify(walk(value)) ?? 'null';
}
