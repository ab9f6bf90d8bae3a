// Types of the table library: query, filters, state, data sources and the columns its views render.
import type { ReactNode } from 'react';
import type { AnyRecord } from '../../../../lib/object';

export interface TableSort {
  id: string;
  desc?: boolean;
}

export interface TableFilter {
  id: string;
  field: string;
  type: string;
  operator: string;
  value: unknown;
  source?: string;
  label?: string;
}

export interface TableQuery {
  pageIndex: number;
  pageSize: number;
  sortBy: TableSort[];
  filters: Record<string, TableFilter>;
  extra: AnyRecord;
}

export type PinSide = 'left' | 'right' | 'none';

export interface TableState {
  query: TableQuery;
  loading: boolean;
  error: unknown;
  total: number | null;
  columnPinState: Record<string, PinSide>;
  selectedRowKeys: string[];
}

export interface TablePage {
  rows: AnyRecord[];
  total?: number | null;
}

export interface TableDataSource {
  mode: 'local' | 'api' | 'socket';
  load: (query: TableQuery) => Promise<TablePage>;
  dispose?: () => void;
}

export interface TableOptionItem {
  value: string | number | boolean;
  label: string;
  count?: number;
}

export interface TableColumnMeta {
  filterOptions?: TableOptionItem[];
  options?: TableOptionItem[];
  checkboxOptions?: { yes: string; no: string; yesText: string; noText: string };
  standartField?: { options?: unknown };
  dataType?: string;
  renderType?: string;
}

export interface TableColumn {
  id: string;
  field?: string;
  header?: string;
  sortable?: boolean;
  filterable?: boolean;
  enablePinning?: boolean;
  pin?: 'left' | 'right';
  filterType?: string;
  align?: string;
  width?: number | string;
  minWidth?: number | string;
  maxWidth?: number | string;
  wrapping?: boolean;
  meta?: TableColumnMeta;
  cell?: (props: { row: AnyRecord; value: unknown; rowIndex: number; column: TableColumn }) => ReactNode;
  accessor?: (row: AnyRecord) => unknown;
}

export interface RowSelectionSettings {
  enabled: boolean;
  mode: 'single' | 'multiple';
  getRowKey?: (row: AnyRecord, index: number) => unknown;
}
