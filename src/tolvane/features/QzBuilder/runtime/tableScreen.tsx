// The screen body: state, the table provider over the builder data source, the layout and the windows.
import { Plus } from 'lucide-react';
import { useCallback, useMemo, useRef, useState, type ReactNode } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { toast, useConfirmDialog } from '../../../ui';
import { QzTableProvider } from '../table/QzTableProvider';
import { TableChips } from '../table/TableChips';
import { TableFacetPanel } from '../table/TableFacetPanel';
import { TableBody, TableEmptyRow, TableHeader } from '../table/TableGrid';
import { TableBottomToolbar, TableFrame, TablePagination, TableRowCount } from '../table/TablePagination';
import { TableSearch } from '../table/TableSearch';
import { useQzTableInstance } from '../table/tableInstance';
import { rowKeyOf } from '../table/tableQuery';
import type { TableColumn } from '../table/tableTypes';
import type { ScreenIdentity, ScreenRuntimeTableProps } from './tableScreenTypes';
import { isDestructive, type TableActionSpec } from './tableActionEntries';
import { runTableAction, type ActionRunnerDeps, type FormWindowRequest } from './tableActionRunner';
import { visibleForRow, type TableCallContext } from './tableConditions';
import { defaultSortOf, type TableOption } from './tableDocument';
import { installActionsRegistry } from './tableHandlers';
import { useCellHandlers } from './tableScreenCells';
import { actionsColumn, chipColumns, libraryColumn, panelColumns, searchColumns } from './tableScreenColumns';
import { useFetchedOptions, useScreenDocument, useScreenSource } from './tableScreenState';
import { TableActionGroupDialog, TableFormWindow, type RecordFormRenderer } from './tableScreenWindows';
import { facetPanelOf, rowCountOf, urlStateOf } from './tableSettings';
import { TABLE_TEXTS } from './tableTexts';
import { valueAtPath } from './tableValues';

export type { RecordFormRenderer };

interface TableScreenProps extends ScreenRuntimeTableProps {
  params: AnyRecord;
  identity: ScreenIdentity;
}

function loadErrorText(error: unknown): string {
  if (!error) return '';
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  return JSON.stringify(error);
}

export interface ScreenLayoutProps {
  columns: TableColumn[];
  chipCols: TableColumn[];
  searchCols: TableColumn[];
  panelCols: TableColumn[];
  toolbar: TableActionSpec[];
  selectionActions: TableActionSpec[];
  keyField: string;
  error: string | null;
  showChips: boolean;
  nested: boolean;
  rowCount: ReturnType<typeof rowCountOf>;
  run: (action: TableActionSpec, row: AnyRecord | null, context?: TableCallContext) => void;
}

function selectionContext(rows: AnyRecord[], keys: string[], keyField: string): TableCallContext {
  const values = rows
    .map((row) => valueAtPath(row, keyField))
    .filter((value) => value !== undefined && value !== null && value !== '');
  return {
    selectedRows: rows,
    selectedRowKeys: keys,
    selectedValues: values,
    selectedIds: values,
    selectedField: keyField,
    selectedCount: rows.length,
  };
}

function ScreenLayout(props: ScreenLayoutProps) {
  const table = useQzTableInstance();
  const { loading, total, query, selectedRowKeys } = table.state;
  const pageRows = table.data.filter((row, index) =>
    selectedRowKeys.includes(rowKeyOf(table.rowSelection, row, index)),
  );
  const visibleSelection = props.selectionActions.filter((action) => visibleForRow(action.raw, {}));
  const errorLine = props.error ?? loadErrorText(table.state.error);
  const hasToolbar =
    props.rowCount.placement !== 'bottom' ||
    props.searchCols.length > 0 ||
    props.panelCols.length > 0 ||
    props.toolbar.length > 0;
  const showBottom = !props.nested || (total ?? 0) > query.pageSize;
  const colSpan = props.columns.length + (table.rowSelection.enabled ? 1 : 0);
  const countOnBar =
    props.rowCount.placement === 'bottom' || props.rowCount.placement === 'both' ? props.rowCount : undefined;
  return (
    <>
      {hasToolbar && (
        <div className="qz-rt-toolbar">
          <div>{props.rowCount.placement !== 'bottom' && <TableRowCount rowCount={props.rowCount} />}</div>
          <div className="qz-rt-toolbar__right">
            {props.searchCols.length > 0 && <TableSearch size="sm" autoApply columns={props.searchCols} />}
            <TableFacetPanel columns={props.panelCols} />
            {props.toolbar.map((action) => (
              <button
                key={action.id}
                type="button"
                className="qz-tbl-btn qz-tbl-btn--primary"
                disabled={loading}
                onClick={() => props.run(action, {})}
              >
                {action.kind === 'create' && <Plus size={14} aria-hidden="true" />}
                {action.label}
              </button>
            ))}
          </div>
        </div>
      )}
      {errorLine && (
        <div className="qz-rt-error" role="alert">
          {errorLine}
        </div>
      )}
      {pageRows.length > 0 && visibleSelection.length > 0 && (
        <div className="qz-rt-selection">
          <span title={TABLE_TEXTS.selectedRows}>{pageRows.length}</span>
          {visibleSelection.map((action) => (
            <button
              key={action.id}
              type="button"
              className={`qz-tbl-btn${isDestructive(action.raw) ? ' qz-tbl-btn--danger' : ''}`}
              disabled={loading}
              onClick={() => props.run(action, null, selectionContext(pageRows, selectedRowKeys, props.keyField))}
            >
              {action.label}
            </button>
          ))}
        </div>
      )}
      {props.showChips && <TableChips columns={props.chipCols} />}
      <TableFrame hideScrollbar={!props.nested}>
        <table className="qz-tbl-table">
          <TableHeader columns={props.columns} />
          <TableBody columns={props.columns} emptyContent={<TableEmptyRow colSpan={colSpan} />} />
        </table>
      </TableFrame>
      {showBottom && (
        <TableBottomToolbar
          variant={props.nested ? 'compact' : 'default'}
          center={<TablePagination rowCount={countOnBar} compact={props.nested} />}
        />
      )}
    </>
  );
}

export function TableScreen(props: TableScreenProps): ReactNode {
  const { params, identity } = props;
  const spec = useMemo(() => props.tableSpec ?? {}, [props.tableSpec]);
  const ref = props.tableRef ?? {};
  const module = ref.module?.trim() || String(spec.id ?? '').trim();
  const session = props.runtimeAccessSession ?? null;
  const sourceColumnsRef = useRef<ReturnType<typeof useScreenDocument>['columns']>([]);
  const source = useScreenSource({
    module,
    version: ref.version,
    libVersion: ref.lib_version,
    params,
    columns: sourceColumnsRef.current,
    session,
  });
  const emptyFetched = useRef(new Map<string, TableOption[]>()).current;
  const base = useScreenDocument(props, source.columnsMeta, emptyFetched);
  const fetched = useFetchedOptions(base.baseColumns, {
    module,
    version: ref.version,
    libVersion: ref.lib_version,
    configId: ref.config_id,
    spec,
    params,
    session,
  });
  const doc = useScreenDocument(props, source.columnsMeta, fetched);
  sourceColumnsRef.current = doc.columns;
  const [error, setError] = useState<string | null>(null);
  const [group, setGroup] = useState<{ action: TableActionSpec; row: AnyRecord; context?: TableCallContext } | null>(
    null,
  );
  const [formWindow, setFormWindow] = useState<FormWindowRequest | null>(null);
  const { confirm, dialog } = useConfirmDialog();
  const running = useRef(new Set<string>()).current;
  const reloadRef = useRef<{ reload: () => void; reloadSoft: () => void }>({ reload: () => {}, reloadSoft: () => {} });
  const deps = useMemo<ActionRunnerDeps>(
    () => ({
      screenParams: params,
      bindings: doc.bindings,
      keyField: doc.selection.keyField,
      session,
      registry: installActionsRegistry(),
      running,
      setError,
      notifyError: (text) => toast.error(text),
      notifySuccess: (text) => toast.success(text),
      reload: () => reloadRef.current.reload(),
      reloadSoft: () => reloadRef.current.reloadSoft(),
      openGroup: (action, row, context) => setGroup({ action, row, context }),
      openFormWindow: setFormWindow,
      confirm: (question) =>
        confirm({
          title: question.text,
          confirmLabel: question.confirmText ?? TABLE_TEXTS.confirmYes,
          cancelLabel: question.cancelText ?? TABLE_TEXTS.cancel,
        }),
      goInApp: (hash) => {
        window.location.hash = hash;
      },
    }),
    [params, doc.bindings, doc.selection.keyField, session, running, confirm],
  );
  const run = useCallback(
    (action: TableActionSpec, row: AnyRecord | null, context?: TableCallContext) =>
      void runTableAction(deps, action, row, context),
    [deps],
  );
  const cells = useCellHandlers(deps, doc.actions.row, setError);
  const shown = useMemo(() => {
    const visible = doc.columns.filter((column) => column.visible);
    return doc.actions.row.length ? [...visible, actionsColumn()] : visible;
  }, [doc.columns, doc.actions.row.length]);
  const columns = useMemo(() => shown.map((column) => libraryColumn(column, cells.cellFor(column))), [shown, cells]);
  const initialQuery = useMemo(() => ({ sortBy: defaultSortOf(spec) }), [spec]);
  const urlState = useMemo(
    () =>
      urlStateOf(spec, {
        tableName: identity.tableName,
        instanceKey: doc.bindings.instanceKey,
        nested: doc.bindings.nested,
        params,
      }),
    [spec, identity.tableName, doc.bindings, params],
  );
  const rowSelection = useMemo(() => {
    const keyField = doc.selection.keyField;
    return doc.selection.enabled
      ? {
          enabled: true,
          mode: doc.selection.mode,
          getRowKey: (row: AnyRecord, index: number) => valueAtPath(row, keyField) ?? index,
        }
      : false;
  }, [doc.selection]);
  const layout = {
    columns,
    chipCols: chipColumns(columns),
    searchCols: searchColumns(doc.columns),
    panelCols: facetPanelOf(spec).enabled ? panelColumns(doc.columns, facetPanelOf(spec)) : [],
    toolbar: doc.actions.toolbar,
    selectionActions: doc.actions.selection,
    keyField: doc.selection.keyField,
    error,
    showChips: props.chrome?.showChips !== false,
    nested: doc.bindings.nested,
    rowCount: rowCountOf(spec),
    run,
  };
  return (
    <div className={`qz-rt-table${props.className ? ` ${props.className}` : ''}`} data-provider={identity.providerId}>
      <QzTableProvider
        id={identity.providerId}
        dataSource={source.dataSource}
        initialQuery={initialQuery}
        urlState={urlState ?? undefined}
        rowSelection={rowSelection}
      >
        {(instance) => {
          reloadRef.current = {
            reload: () => instance.reload('action'),
            reloadSoft: () => instance.reloadSoft('action'),
          };
          return <ScreenLayout {...layout} />;
        }}
      </QzTableProvider>
      <TableActionGroupDialog group={group} onClose={() => setGroup(null)} run={run} />
      <TableFormWindow
        request={formWindow}
        screenParams={params}
        lockedKeys={doc.bindings.lockedKeys}
        renderRecordForm={props.renderRecordForm}
        onClose={() => setFormWindow(null)}
        onDone={(reload) => {
          setFormWindow(null);
          if (reload) reloadRef.current.reload();
        }}
        onError={(text) => setError(text)}
      />
      {dialog}
    </div>
  );
}
