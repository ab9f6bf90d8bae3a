// The builder data source: one page of a table query through run (or preview once run is missing), with the
// limit+1 probe, the sequence and abort rules and the estimated total.
import { isCancellation } from '../../../../api/client';
import type { AnyRecord } from '../../../../lib/object';
import type { TableDataSource, TablePage, TableQuery } from '../table/tableTypes';
import {
  isMissingRunEndpoint,
  previewTableRequest,
  runTableRequest,
  type RunRequest,
  type RunRequestBody,
  type RuntimeAccessSession,
} from './tableApi';
import { ACTIONS_COLUMN_ID, isTextLikeColumn, type TableColumnSpec } from './tableDocument';
import { listOf, textOf } from './tableValues';

export interface LatestTableState {
  columns: TableColumnSpec[];
  params: AnyRecord;
  usingRun: boolean;
}

export interface RuntimeDataSourceSettings {
  tableModule: string;
  tableVersion?: string;
  tableLib?: string;
  latestRef: { current: LatestTableState };
  setColumnsMeta: (columns: unknown[]) => void;
  setUsingRun: (value: boolean) => void;
  runRequest?: RunRequest;
  previewRequest?: RunRequest;
  runtimeAccessSession?: RuntimeAccessSession | null;
}

export const MAX_LIMIT = 1000;
export const PREVIEW_LIMIT = 200;

function fieldOf(columns: readonly TableColumnSpec[], id: string): string {
  return columns.find((column) => column.id === id || column.field === id)?.field ?? id;
}

function sortOf(query: TableQuery, columns: readonly TableColumnSpec[]): unknown {
  const entries = query.sortBy
    .filter((entry) => entry && typeof entry.id === 'string' && entry.id && entry.id !== ACTIONS_COLUMN_ID)
    .map((entry) => ({ field: fieldOf(columns, entry.id), dir: entry.desc ? 'desc' : 'asc' }));
  if (entries.length === 0) return undefined;
  return entries.length === 1 ? entries[0] : entries;
}

function searchFieldsOf(query: TableQuery, columns: readonly TableColumnSpec[]): string[] {
  const chosen = listOf(query.extra.searchFields ?? query.extra.search_fields, /[|,]/);
  const fields = chosen.length
    ? chosen.filter((id) => id !== ACTIONS_COLUMN_ID).map((id) => fieldOf(columns, id))
    : columns.filter(isTextLikeColumn).map((column) => column.field);
  return [...new Set(fields.filter((field) => field && field !== ACTIONS_COLUMN_ID))];
}

/** The total of a page: the answer's when it reads as a number, else enough to offer one more page. */
export function pageTotal(answer: AnyRecord, pageIndex: number, pageSize: number, rowsShown: number, more: boolean) {
  const total = answer.total;
  const number = typeof total === 'number' ? total : typeof total === 'string' && total.trim() ? Number(total) : NaN;
  if (Number.isFinite(number)) return number;
  return pageIndex * pageSize + rowsShown + (more ? 1 : 0);
}

export function pageSizeOf(query: TableQuery): number {
  const size = Math.floor(Number(query.pageSize));
  return Number.isFinite(size) && size >= 1 ? Math.min(MAX_LIMIT, size) : 25;
}

export function createRuntimeTableDataSource(settings: RuntimeDataSourceSettings): TableDataSource {
  const run = settings.runRequest ?? runTableRequest;
  const preview = settings.previewRequest ?? previewTableRequest;
  let sequence = 0;
  let controller: AbortController | null = null;

  async function load(query: TableQuery): Promise<TablePage> {
    sequence += 1;
    const mine = sequence;
    controller?.abort();
    controller = null;
    if (!settings.tableModule) return { rows: [], total: 0 };
    const abort = new AbortController();
    controller = abort;
    const latest = settings.latestRef.current;
    const pageSize = pageSizeOf(query);
    const pageIndex = Math.max(0, Math.floor(Number(query.pageIndex)) || 0);
    const search = textOf(query.extra.search ?? '').trim();
    const body: RunRequestBody = {
      module: settings.tableModule,
      lib_version: settings.tableLib,
      version: settings.tableVersion,
      params: latest.params,
      limit: Math.min(MAX_LIMIT, pageSize + 1),
      offset: pageIndex * pageSize,
      filters: Object.keys(query.filters ?? {}).length ? query.filters : undefined,
      sort: sortOf(query, latest.columns),
      ...(search ? { search, search_fields: searchFieldsOf(query, latest.columns) } : {}),
    };
    const options = { signal: abort.signal, session: settings.runtimeAccessSession };
    const stale = () => mine !== sequence || abort.signal.aborted;
    let answer: AnyRecord;
    let fromRun = false;
    try {
      if (latest.usingRun) {
        try {
          answer = await run({ ...body, with_total: 1 }, options);
          fromRun = true;
        } catch (error) {
          if (stale()) return { rows: [], total: 0 };
          if (!isMissingRunEndpoint(error)) throw error;
          settings.setUsingRun(false);
          latest.usingRun = false;
          answer = await preview({ ...body, limit: Math.min(PREVIEW_LIMIT, body.limit ?? PREVIEW_LIMIT) }, options);
        }
      } else {
        answer = await preview({ ...body, limit: Math.min(PREVIEW_LIMIT, body.limit ?? PREVIEW_LIMIT) }, options);
      }
    } catch (error) {
      if (stale() || isCancellation(error)) return { rows: [], total: 0 };
      throw error;
    }
    if (stale()) return { rows: [], total: 0 };
    if (controller === abort) controller = null;
    settings.setColumnsMeta(Array.isArray(answer.columns) ? answer.columns : []);
    const all = Array.isArray(answer.rows) ? (answer.rows as AnyRecord[]) : [];
    const rows = all.slice(0, pageSize);
    const more = (fromRun && answer.has_more === true) || all.length > pageSize;
    const total = fromRun
      ? pageTotal(answer, pageIndex, pageSize, rows.length, more)
      : pageIndex * pageSize + rows.length + (more ? 1 : 0);
    return { rows, total };
  }

  return {
    mode: 'api',
    load,
    dispose: () => {
      sequence += 1;
      controller?.abort();
      controller = null;
    },
  };
}
