// The table instance that the views read through `useQzTableInstance`, and the query operations they call.
import { createContext, useContext } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { clampPageIndex } from './tableQuery';
import type { TableEventBus } from './tableEventBus';
import type {
  RowSelectionSettings,
  TableDataSource,
  TableFilter,
  TableQuery,
  TableSort,
  TableState,
} from './tableTypes';

export interface QzTableInstance {
  id: string;
  data: AnyRecord[];
  state: TableState;
  setState: (update: (state: TableState) => TableState) => void;
  eventBus: TableEventBus;
  dataSource: TableDataSource;
  rowSelection: RowSelectionSettings;
  reload: (reason?: string) => void;
  reloadSoft: (reason?: string) => void;
}

export const QzTableContext = createContext<QzTableInstance | null>(null);

export function useQzTableInstance(): QzTableInstance {
  const instance = useContext(QzTableContext);
  if (!instance) throw new Error('useQzTableInstance must be used inside QzTableProvider');
  return instance;
}

function changeQuery(table: QzTableInstance, make: (query: TableQuery) => TableQuery, event?: [string, unknown]) {
  let next: TableQuery | null = null;
  table.setState((state) => {
    next = make(state.query);
    return { ...state, query: next };
  });
  if (event) table.eventBus.emit(event[0], event[1]);
  if (next) table.eventBus.emit('table:queryChange', { query: next });
}

export function setPage(table: QzTableInstance, index: number): void {
  const { total } = table.state;
  const known = total ?? table.data.length;
  changeQuery(table, (query) => ({ ...query, pageIndex: clampPageIndex(index, known, query.pageSize) }), [
    'table:pageChange',
    { pageIndex: clampPageIndex(index, known, table.state.query.pageSize), pageSize: table.state.query.pageSize },
  ]);
}

export function setPageSize(table: QzTableInstance, size: number): void {
  const pageSize = Math.max(1, Math.floor(size) || 1);
  changeQuery(table, (query) => ({ ...query, pageSize, pageIndex: 0 }), [
    'table:pageChange',
    { pageIndex: 0, pageSize },
  ]);
}

export function setSort(table: QzTableInstance, sortBy: TableSort[]): void {
  changeQuery(table, (query) => ({ ...query, sortBy }), ['table:sortChange', { sortBy }]);
}

/** Cycles one column's sort: none, ascending, descending, none; other sorts are dropped. */
export function cycleSort(table: QzTableInstance, id: string): void {
  const current = table.state.query.sortBy.find((entry) => entry.id === id);
  const next: TableSort[] = !current ? [{ id }] : current.desc ? [] : [{ id, desc: true }];
  setSort(table, next);
}

export function setSearch(table: QzTableInstance, text: string): boolean {
  const search = text.trim();
  const current = typeof table.state.query.extra.search === 'string' ? table.state.query.extra.search : '';
  if (search === current) return false;
  changeQuery(
    table,
    (query) => {
      const extra = { ...query.extra };
      if (search) extra.search = search;
      else delete extra.search;
      return { ...query, extra, pageIndex: 0 };
    },
    ['table:searchChange', { search }],
  );
  return true;
}

export function setSearchFields(table: QzTableInstance, fields: string[]): void {
  changeQuery(table, (query) => {
    const extra = { ...query.extra };
    delete extra.search_fields;
    if (fields.length) extra.searchFields = fields;
    else delete extra.searchFields;
    return { ...query, extra, pageIndex: 0 };
  });
}

function changeFilters(
  table: QzTableInstance,
  make: (filters: Record<string, TableFilter>) => Record<string, TableFilter>,
  changedFilter: TableFilter | null,
) {
  let filters: Record<string, TableFilter> = {};
  changeQuery(table, (query) => {
    filters = make(query.filters);
    return { ...query, filters, pageIndex: 0 };
  });
  table.eventBus.emit('table:filtersChange', { filters, changedFilter });
}

export function upsertFilter(table: QzTableInstance, filter: TableFilter): void {
  changeFilters(table, (filters) => ({ ...filters, [filter.id]: filter }), filter);
  table.eventBus.emit('table:filterChangeOne', { filter });
}

export function removeFilter(table: QzTableInstance, id: string): void {
  if (!Object.hasOwn(table.state.query.filters, id)) return;
  changeFilters(
    table,
    (filters) => {
      const next = { ...filters };
      delete next[id];
      return next;
    },
    null,
  );
}

export function replaceFilters(table: QzTableInstance, next: Record<string, TableFilter>): void {
  changeFilters(table, () => next, null);
}

export function resetFilters(table: QzTableInstance, reason = 'reset'): void {
  changeFilters(table, () => ({}), null);
  table.eventBus.emit('table:filtersReset', { reason });
}

/** Clears every filter, the sort, the search and the search fields in one query change. */
export function clearAll(table: QzTableInstance): void {
  changeQuery(table, (query) => {
    const extra = { ...query.extra };
    delete extra.search;
    delete extra.searchFields;
    delete extra.search_fields;
    return { ...query, filters: {}, sortBy: [], extra, pageIndex: 0 };
  });
}
