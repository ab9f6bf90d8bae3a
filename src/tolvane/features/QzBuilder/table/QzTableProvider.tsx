// The provider of one table instance: query, rows, loading and error, selection and pinning, with loads through a
// pluggable data source, an event bus, the address state and external filters.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { createDataSource, LocalDataSource, type DataSourceConfig } from './tableDataSources';
import { createTableEventBus, type TableEventBus } from './tableEventBus';
import { QzTableContext, type QzTableInstance } from './tableInstance';
import { useExternalFilters, useUrlStateSync } from './tableProviderSync';
import { defaultQuery, normalizeRowSelection } from './tableQuery';
import { initialUrlQuery, normalizeUrlState } from './tableUrlState';
import type { TableDataSource, TableQuery, TableState } from './tableTypes';
import './table.css';

let providerCounter = 0;

export interface QzTableProviderProps {
  id?: string;
  eventBus?: TableEventBus;
  dataSource?: TableDataSource;
  dataSourceConfig?: DataSourceConfig;
  initialQuery?: Partial<TableQuery>;
  urlState?: unknown;
  autoLoad?: boolean;
  initialData?: AnyRecord[];
  externalFilters?: Record<string, unknown>;
  externalFiltersMode?: 'merge' | 'replace';
  rowSelection?: unknown;
  children?: ReactNode | ((instance: QzTableInstance) => ReactNode);
}

function useFixedId(id: string | undefined): string {
  const ref = useRef<string | null>(null);
  if (ref.current === null) {
    providerCounter += 1;
    ref.current = id || `qz-table-${providerCounter}`;
  }
  return ref.current;
}

function useDataSource(props: QzTableProviderProps): TableDataSource {
  const { dataSource, dataSourceConfig, initialData } = props;
  const fallback = useRef<TableDataSource | null>(null);
  return useMemo(() => {
    if (dataSource) return dataSource;
    if (dataSourceConfig) return createDataSource(dataSourceConfig);
    fallback.current ??= new LocalDataSource(initialData ?? []);
    return fallback.current;
  }, [dataSource, dataSourceConfig, initialData]);
}

export function QzTableProvider(props: QzTableProviderProps) {
  const id = useFixedId(props.id);
  const eventBus = useMemo(() => props.eventBus ?? createTableEventBus(), [props.eventBus]);
  const dataSource = useDataSource(props);
  const rowSelection = useMemo(() => normalizeRowSelection(props.rowSelection), [props.rowSelection]);
  const baseQuery = useMemo(() => defaultQuery(props.initialQuery), [props.initialQuery]);
  const urlSettings = useMemo(() => normalizeUrlState(props.urlState, id), [props.urlState, id]);
  const [state, setStateRaw] = useState<TableState>(() => ({
    query: initialUrlQuery(urlSettings, baseQuery),
    loading: false,
    error: null,
    total: null,
    columnPinState: {},
    selectedRowKeys: [],
  }));
  const [data, setData] = useState<AnyRecord[]>(() => props.initialData ?? []);
  const stateRef = useRef(state);
  stateRef.current = state;
  const setState = useCallback((update: (current: TableState) => TableState) => {
    const next = update(stateRef.current);
    stateRef.current = next;
    setStateRaw(next);
  }, []);

  const sequence = useRef(0);
  const load = useCallback(
    (reason: string, silent: boolean) => {
      sequence.current += 1;
      const mine = sequence.current;
      const query = stateRef.current.query;
      setState((current) => ({ ...current, error: null, loading: silent ? current.loading : true }));
      eventBus.emit('table:reload', { query, reason, silent });
      dataSource.load(query).then(
        (page) => {
          if (mine !== sequence.current) return;
          setData(page.rows);
          setState((current) => ({
            ...current,
            loading: false,
            error: null,
            total: typeof page.total === 'number' ? page.total : current.total,
          }));
          eventBus.emit('table:dataLoaded', { rows: page.rows, total: page.total, query });
        },
        (error: unknown) => {
          if (mine !== sequence.current) return;
          setState((current) => ({ ...current, error, loading: silent ? current.loading : false }));
        },
      );
    },
    [dataSource, eventBus, setState],
  );

  const autoLoad = props.autoLoad !== false;
  useEffect(() => {
    if (autoLoad) load('query', false);
  }, [autoLoad, load, state.query]);

  useEffect(
    () => () => {
      sequence.current += 1;
      dataSource.dispose?.();
    },
    [dataSource],
  );

  useEffect(() => {
    eventBus.emit('table:init', { id });
    eventBus.emit('table:ready', { id });
    return () => eventBus.emit('table:destroy', { id });
  }, [eventBus, id]);

  const instance = useMemo<QzTableInstance>(
    () => ({
      id,
      data,
      state,
      setState,
      eventBus,
      dataSource,
      rowSelection,
      reload: (reason = 'reload') => load(reason, false),
      reloadSoft: (reason = 'reloadSoft') => load(reason, true),
    }),
    [id, data, state, setState, eventBus, dataSource, rowSelection, load],
  );

  useUrlStateSync(instance, urlSettings, baseQuery);
  useExternalFilters(instance, props.externalFilters, props.externalFiltersMode ?? 'merge');

  const children = typeof props.children === 'function' ? props.children(instance) : props.children;
  return <QzTableContext.Provider value={instance}>{children}</QzTableContext.Provider>;
}
