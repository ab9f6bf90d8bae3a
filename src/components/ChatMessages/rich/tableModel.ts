// Tables, metric grids and the plain text kinds: what each block shows, from its fields and, for tables, the
// view state the block's actions brought back.
import type { AnyRecord } from '../../../api/records';
import { clamp, numberAt, recordsAt, textAt, textOf, type RichBlock } from '../../../api/decoders/richMessage';
import { asRecord } from '../../../lib/object';
import { RICH_TEXTS as T } from './texts';

export const MAX_COLUMNS = 8;
export const MAX_METRICS = 8;

export interface TableColumn {
  key: string;
  label: string;
}

export type TableView =
  | { kind: 'rows'; title: string; columns: TableColumn[]; rows: string[][]; footer: string }
  | { kind: 'empty'; title: string; note: string };

function columnsOf(fields: AnyRecord): TableColumn[] {
  const columns: TableColumn[] = [];
  for (const column of recordsAt(fields, ['columns'])) {
    const key = textOf(column.key).trim();
    if (!key) continue;
    columns.push({ key, label: textAt(column, ['label']) || key });
    if (columns.length >= MAX_COLUMNS) break;
  }
  return columns;
}

function whole(value: number | undefined): number | undefined {
  return value === undefined ? undefined : Math.floor(value);
}

/** `viewState` is the block's state from action answers; it wins over the block's own. */
export function tableViewOf(block: RichBlock, viewState: AnyRecord | null = null): TableView {
  const fields = block.fields;
  const title = block.title;
  const columns = columnsOf(fields);
  const rows = recordsAt(fields, ['rows']);
  if (columns.length === 0 || rows.length === 0) {
    const ref = textAt(fields, ['data_ref']);
    return { kind: 'empty', title, note: ref ? T.dataset(ref) : T.tableNoPreview };
  }
  const state = viewState ?? asRecord(fields.state) ?? asRecord(fields.view_state) ?? {};
  const size = clamp(whole(numberAt(state, ['page_size'])) ?? whole(numberAt(fields, ['page_size'])) ?? 12, 1, 200);
  const pages = Math.max(1, Math.ceil(rows.length / size));
  const page = clamp(whole(numberAt(state, ['page'])) ?? whole(numberAt(fields, ['page'])) ?? 1, 1, pages);
  const shown = rows.slice((page - 1) * size, page * size);
  return {
    kind: 'rows',
    title,
    columns,
    rows: shown.map((row) => columns.map((column) => textOf(row[column.key]))),
    footer: T.tablePage(page, pages, rows.length),
  };
}

export interface MetricTile {
  label: string;
  value: string;
}

export function metricGridOf(block: RichBlock): { title: string; tiles: MetricTile[] } {
  const fields = block.fields;
  const tiles = recordsAt(fields, ['items', 'metrics'], MAX_METRICS).map((item) => ({
    label: textAt(item, ['label', 'key']),
    value: textOf(item.value ?? item.amount),
  }));
  return { title: block.title, tiles };
}

export const TEXT_KINDS: ReadonlySet<string> = new Set(['text', 'heading', 'section', 'quote', 'code']);

/** `text` of the props, else of the block, else the block's title. */
export function plainTextOf(block: RichBlock): string {
  const props = asRecord(block.raw.props);
  for (const source of [props, block.raw]) {
    const value = source?.text;
    if (value !== undefined && value !== null && textOf(value) !== '') return textOf(value);
  }
  return block.title;
}
