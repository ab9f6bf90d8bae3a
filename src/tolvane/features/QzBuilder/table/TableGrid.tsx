// The table itself: the header with sorting, column menus and select-all, and the body with row selection and
// pinned cells.
import type { CSSProperties, ReactNode } from 'react';
import type { AnyRecord } from '../../../../lib/object';
import { Checkbox } from '../../../ui';
import { TableColumnMenu } from './TableColumnMenu';
import { cycleSort, useQzTableInstance, type QzTableInstance } from './tableInstance';
import { pinOffsets, rowKeyOf, toggleSelection } from './tableQuery';
import type { TableColumn } from './tableTypes';
import { VIEW_TEXTS } from './tableViewTexts';

type Offsets = ReturnType<typeof pinOffsets>;

function cellStyle(column: TableColumn, offsets: Offsets): CSSProperties {
  const pin = offsets.get(column.id);
  const style: CSSProperties = {
    width: column.width,
    minWidth: column.minWidth,
    maxWidth: column.maxWidth,
    textAlign: column.align === 'center' || column.align === 'right' ? column.align : undefined,
    whiteSpace: column.wrapping ? 'normal' : undefined,
  };
  if (pin) Object.assign(style, { position: 'sticky', [pin.side]: pin.offset, zIndex: 1 });
  return style;
}

function selectRows(table: QzTableInstance, keys: string[]) {
  table.setState((state) => ({ ...state, selectedRowKeys: keys }));
  const selectedRows = table.data.filter((row, index) => keys.includes(rowKeyOf(table.rowSelection, row, index)));
  table.eventBus.emit('row:selectedChange', { selectedRows, selectedRowKeys: keys });
}

function SelectAll() {
  const table = useQzTableInstance();
  const keys = table.data.map((row, index) => rowKeyOf(table.rowSelection, row, index));
  const selected = table.state.selectedRowKeys;
  const count = keys.filter((key) => selected.includes(key)).length;
  if (table.rowSelection.mode !== 'multiple') return null;
  return (
    <Checkbox
      aria-label={VIEW_TEXTS.selectRows}
      checked={keys.length > 0 && count === keys.length}
      indeterminate={count > 0 && count < keys.length}
      onChange={() =>
        selectRows(
          table,
          count === keys.length ? selected.filter((key) => !keys.includes(key)) : [...new Set([...selected, ...keys])],
        )
      }
    />
  );
}

export function TableHeader({ columns }: { columns: TableColumn[] }) {
  const table = useQzTableInstance();
  const offsets = pinOffsets(columns, table.state.columnPinState, table.rowSelection.enabled);
  return (
    <thead>
      <tr>
        {table.rowSelection.enabled && (
          <th className="qz-tbl-th qz-tbl-select" style={{ position: 'sticky', left: 0, zIndex: 2 }}>
            <SelectAll />
          </th>
        )}
        {columns.map((column) => {
          const sort = table.state.query.sortBy.find((entry) => entry.id === column.id);
          const header = column.header ?? column.id;
          return (
            <th
              key={column.id}
              className="qz-tbl-th"
              style={cellStyle(column, offsets)}
              aria-sort={sort ? (sort.desc ? 'descending' : 'ascending') : undefined}
            >
              <div className="qz-tbl-th__inner">
                {column.sortable ? (
                  <button type="button" className="qz-tbl-th__label" onClick={() => cycleSort(table, column.id)}>
                    {header}
                  </button>
                ) : (
                  <span className="qz-tbl-th__label">{header}</span>
                )}
                {(column.sortable || column.filterable || column.enablePinning !== false) && (
                  <TableColumnMenu column={column} />
                )}
              </div>
            </th>
          );
        })}
      </tr>
    </thead>
  );
}

export interface TableBodyProps {
  columns: TableColumn[];
  emptyContent?: ReactNode;
  isRowActive?: (row: AnyRecord, index: number) => boolean;
}

export function TableEmptyRow({ colSpan, text = VIEW_TEXTS.emptyRow }: { colSpan: number; text?: string }) {
  return (
    <tr>
      <td className="qz-tbl-empty" colSpan={colSpan}>
        {text}
      </td>
    </tr>
  );
}

export function TableBody({ columns, emptyContent, isRowActive }: TableBodyProps) {
  const table = useQzTableInstance();
  const offsets = pinOffsets(columns, table.state.columnPinState, table.rowSelection.enabled);
  const selection = table.rowSelection;
  if (table.data.length === 0 && emptyContent) return <tbody>{emptyContent}</tbody>;
  return (
    <tbody>
      {table.data.map((row, rowIndex) => {
        const key = rowKeyOf(selection, row, rowIndex);
        const selected = selection.enabled && table.state.selectedRowKeys.includes(key);
        return (
          <tr
            key={`${key}:${rowIndex}`}
            className="qz-tbl-tr"
            data-selected={selected || undefined}
            data-active={isRowActive?.(row, rowIndex) || undefined}
            onClick={() => table.eventBus.emit('row:click', { row, index: rowIndex })}
            onDoubleClick={() => table.eventBus.emit('row:doubleClick', { row, index: rowIndex })}
          >
            {selection.enabled && (
              <td
                className="qz-tbl-td qz-tbl-select"
                style={{ position: 'sticky', left: 0, zIndex: 1 }}
                onClick={(event) => event.stopPropagation()}
                onDoubleClick={(event) => event.stopPropagation()}
              >
                <Checkbox
                  aria-label={VIEW_TEXTS.selectRow}
                  checked={selected}
                  onChange={() => selectRows(table, toggleSelection(table.state.selectedRowKeys, key, selection.mode))}
                />
              </td>
            )}
            {columns.map((column) => {
              const value = column.accessor ? column.accessor(row) : row[column.field ?? column.id];
              return (
                <td key={column.id} className="qz-tbl-td" style={cellStyle(column, offsets)}>
                  {column.cell
                    ? column.cell({ row, value, rowIndex, column })
                    : value === null || value === undefined
                      ? ''
                      : String(value)}
                </td>
              );
            })}
          </tr>
        );
      })}
    </tbody>
  );
}
