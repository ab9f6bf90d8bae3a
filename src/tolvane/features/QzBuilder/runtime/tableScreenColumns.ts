// The screen's columns: the document's with fetched options, the actions column, and the library columns of the
// table, the chips bar, the search chooser and the facet panel.
import type { TableColumn } from '../table/tableTypes';
import { ACTIONS_COLUMN_ID, isTextLikeColumn, type TableColumnSpec, type TableOption } from './tableDocument';
import type { TableFacetPanelSpec } from './tableSettings';
import { TABLE_TEXTS } from './tableTexts';
import { displayTypeOf } from './tableDisplay';

export function mergeOptions(own: readonly TableOption[], fetched: readonly TableOption[]): TableOption[] {
  const seen = new Set(own.map((option) => String(option.value)));
  return [...own, ...fetched.filter((option) => !seen.has(String(option.value)) && seen.add(String(option.value)))];
}

export function actionsColumn(): TableColumnSpec {
  return {
    id: ACTIONS_COLUMN_ID,
    field: ACTIONS_COLUMN_ID,
    title: TABLE_TEXTS.actions,
    type: 'actions',
    align: 'right',
    width: 128,
    minWidth: 112,
    visible: true,
    sortable: false,
    filterable: false,
    filterType: 'text',
    options: [],
    raw: {},
  };
}

export function libraryColumn(column: TableColumnSpec, cell?: TableColumn['cell']): TableColumn {
  const actions = column.id === ACTIONS_COLUMN_ID;
  const out: TableColumn = {
    id: column.id,
    field: column.field,
    header: column.title,
    sortable: !actions && column.sortable !== false,
    filterable: !actions && column.filterable === true,
    enablePinning: !actions,
    cell,
    filterType: column.filterType,
    meta: {
      filterOptions: column.options,
      options: column.options,
      checkboxOptions: column.checkboxOptions,
      standartField: column.checkboxOptions ? { options: column.checkboxOptions } : undefined,
      dataType: column.type,
      renderType: displayTypeOf(column),
    },
  };
  for (const key of ['width', 'minWidth', 'maxWidth', 'align'] as const) {
    if (column[key] !== undefined) (out as unknown as Record<string, unknown>)[key] = column[key];
  }
  return out;
}

/** Chips find filters stored under a field name too. */
export function chipColumns(columns: readonly TableColumn[]): TableColumn[] {
  const out = [...columns];
  for (const column of columns) {
    if (column.field && column.field !== column.id) out.push({ ...column, id: column.field });
  }
  return out;
}

export function searchColumns(columns: readonly TableColumnSpec[]): TableColumn[] {
  return columns
    .filter(isTextLikeColumn)
    .map((column) => ({ id: column.field, field: column.field, header: column.title }));
}

export function panelColumns(columns: readonly TableColumnSpec[], panel: TableFacetPanelSpec): TableColumn[] {
  const lower = (list: string[]) => new Set(list.map((item) => item.toLowerCase()));
  const hidden = lower(panel.hiddenFields);
  const shown = lower(panel.shownFields);
  return columns
    .filter((column) => column.filterable && column.id !== ACTIONS_COLUMN_ID)
    .filter((column) => !hidden.has(column.id.toLowerCase()) && !hidden.has(column.field.toLowerCase()))
    .filter((column) =>
      shown.size ? shown.has(column.id.toLowerCase()) || shown.has(column.field.toLowerCase()) : column.visible,
    )
    .map((column) => ({ ...libraryColumn(column), sortable: false, enablePinning: false }));
}
