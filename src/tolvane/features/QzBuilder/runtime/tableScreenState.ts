// The screen's derived document and its state: columns with fetched options, actions with the record form's
// defaults, the data source and the filter options requests.
import { useEffect, useMemo, useRef, useState } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { actionListsOf, normalizeAction, type TableActionSpec } from './tableActionEntries';
import { fetchColumnOptions, type RuntimeAccessSession } from './tableApi';
import { createRuntimeTableDataSource, type LatestTableState } from './tableDataSource';
import { needsRemoteOptions, optionsOf, tableColumnsOf, type TableColumnSpec, type TableOption } from './tableDocument';
import { mergeOptions } from './tableScreenColumns';
import { bindingsOf, selectionOf } from './tableSettings';
import { TABLE_TEXTS } from './tableTexts';

export interface ScreenDocumentInput {
  tableSpec?: AnyRecord;
  bindings?: AnyRecord;
  formRef?: { module?: string; version?: string; lib_version?: string };
}

/** Row and toolbar actions, with the record form's edit and create buttons when the document names none. */
export function screenActions(input: ScreenDocumentInput, keyField: string) {
  const lists = actionListsOf(input.tableSpec);
  const form = input.formRef?.module ? { ...input.formRef } : null;
  let row: TableActionSpec[] = lists.row;
  let toolbar: TableActionSpec[] = lists.toolbar;
  if (form && !lists.rowListGiven) {
    const edit = normalizeAction(
      {
        id: 'edit',
        type: 'openForm',
        kind: 'edit',
        label: TABLE_TEXTS.edit,
        form,
        params: { [keyField]: { field: keyField } },
      },
      0,
    );
    if (edit) row = [edit];
  }
  if (form && toolbar.length === 0) {
    const create = normalizeAction(
      { id: 'create', type: 'openForm', kind: 'create', label: TABLE_TEXTS.create, form },
      0,
    );
    if (create) toolbar = [create];
  }
  return { row, toolbar, selection: lists.selection };
}

export function useScreenDocument(
  input: ScreenDocumentInput,
  columnsMeta: unknown[],
  fetched: Map<string, TableOption[]>,
) {
  const bindings = useMemo(() => bindingsOf(input.bindings), [input.bindings]);
  const selection = useMemo(() => selectionOf(input.tableSpec, bindings), [input.tableSpec, bindings]);
  const baseColumns = useMemo(() => tableColumnsOf(input.tableSpec, columnsMeta), [input.tableSpec, columnsMeta]);
  const columns = useMemo<TableColumnSpec[]>(
    () =>
      baseColumns.map((column) => {
        const extra = fetched.get(`column:${column.id}`);
        return extra ? { ...column, options: mergeOptions(column.options, extra) } : column;
      }),
    [baseColumns, fetched],
  );
  const actions = useMemo(() => screenActions(input, selection.keyField), [input, selection.keyField]);
  return { bindings, selection, baseColumns, columns, actions };
}

export interface ScreenSourceInput {
  module: string;
  version?: string;
  libVersion?: string;
  params: AnyRecord;
  columns: TableColumnSpec[];
  session?: RuntimeAccessSession | null;
}

export function useScreenSource(input: ScreenSourceInput) {
  const [columnsMeta, setColumnsMeta] = useState<unknown[]>([]);
  const [usingRun, setUsingRun] = useState(true);
  const latestRef = useRef<LatestTableState>({ columns: input.columns, params: input.params, usingRun: true });
  latestRef.current.columns = input.columns;
  latestRef.current.params = input.params;
  const inputRef = useRef(input);
  const dataSource = useMemo(
    () =>
      createRuntimeTableDataSource({
        tableModule: inputRef.current.module,
        tableVersion: inputRef.current.version,
        tableLib: inputRef.current.libVersion,
        latestRef,
        setColumnsMeta: (columns) => setColumnsMeta(columns.length ? columns : []),
        setUsingRun,
        runtimeAccessSession: inputRef.current.session,
      }),
    [],
  );
  return { dataSource, columnsMeta, usingRun };
}

/** Fetches the options of option-needing columns once per set of such columns. */
export function useFetchedOptions(
  columns: readonly TableColumnSpec[],
  request: {
    module: string;
    version?: string;
    libVersion?: string;
    configId?: number;
    spec?: AnyRecord;
    params: AnyRecord;
    session?: RuntimeAccessSession | null;
  },
) {
  const [fetched, setFetched] = useState<Map<string, TableOption[]>>(() => new Map());
  const needing = columns.filter(needsRemoteOptions);
  const signature = needing.map((column) => `${column.id}:${column.field}:${column.filterType}`).join('|');
  const requestRef = useRef(request);
  requestRef.current = request;
  const needingRef = useRef(needing);
  needingRef.current = needing;
  useEffect(() => {
    if (!signature) return;
    const controller = new AbortController();
    const current = requestRef.current;
    for (const column of needingRef.current) {
      void fetchColumnOptions(
        {
          session: current.session,
          module: current.module,
          version: current.version,
          configId: current.configId,
          libVersion: current.libVersion,
          config: current.spec,
          columnId: column.id,
          field: column.field,
          filterType: column.filterType,
          params: current.params,
        },
        controller.signal,
      ).then((options) => {
        if (controller.signal.aborted) return;
        setFetched((all) => new Map(all).set(`column:${column.id}`, optionsOf(options)));
      });
    }
    return () => controller.abort();
  }, [signature]);
  return fetched;
}
