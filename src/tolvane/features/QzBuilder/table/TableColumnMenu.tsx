// The menu of one column: sort, pin, resets and the column's filter editor.
import { ArrowDown, ArrowUp, EllipsisVertical, Funnel } from 'lucide-react';
import { useState } from 'react';
import { Popover, PopoverContent, PopoverTrigger } from '../../../ui';
import { TableFilterEditor } from './TableFilterEditor';
import { draftFromFilter, filterFromDraft, filterTypeOfColumn, type FilterDraft } from './tableFilterDrafts';
import { removeFilter, setSort, upsertFilter, useQzTableInstance, type QzTableInstance } from './tableInstance';
import { pinOf } from './tableQuery';
import type { PinSide, TableColumn } from './tableTypes';
import { VIEW_TEXTS } from './tableViewTexts';

function setPin(table: QzTableInstance, id: string, side: PinSide) {
  table.setState((state) => ({ ...state, columnPinState: { ...state.columnPinState, [id]: side } }));
}

export function ColumnFilterBox({ column, onDone }: { column: TableColumn; onDone: () => void }) {
  const table = useQzTableInstance();
  const active = Object.hasOwn(table.state.query.filters, column.id) ? table.state.query.filters[column.id] : undefined;
  const [draft, setDraft] = useState<FilterDraft>(() => draftFromFilter(column, active));
  const header = column.header ?? column.id;
  const apply = () => {
    const filter = filterFromDraft(column, draft, 'header');
    if (filter) upsertFilter(table, filter);
    else removeFilter(table, column.id);
    onDone();
  };
  return (
    <div className="qz-tbl-editor">
      <div className="qz-tbl-editor__title">
        {filterTypeOfColumn(column) === 'dateRange'
          ? VIEW_TEXTS.dateFilterTitle(header)
          : VIEW_TEXTS.filterTitle(header)}
      </div>
      <TableFilterEditor column={column} draft={draft} onDraft={setDraft} onSubmit={apply} variant="menu" />
      <div className="qz-tbl-editor__actions">
        {active && (
          <button
            type="button"
            className="qz-tbl-btn"
            onClick={() => {
              removeFilter(table, column.id);
              onDone();
            }}
          >
            {VIEW_TEXTS.reset}
          </button>
        )}
        <button type="button" className="qz-tbl-btn qz-tbl-btn--primary" onClick={apply}>
          {VIEW_TEXTS.apply}
        </button>
      </div>
    </div>
  );
}

export function TableColumnMenu({ column }: { column: TableColumn }) {
  const table = useQzTableInstance();
  const [open, setOpen] = useState(false);
  const sort = table.state.query.sortBy.find((entry) => entry.id === column.id);
  const filtered = Object.hasOwn(table.state.query.filters, column.id);
  const pinned = pinOf(column, table.state.columnPinState) !== 'none';
  const header = column.header ?? column.id;
  const SortIcon = sort ? (sort.desc ? ArrowDown : ArrowUp) : EllipsisVertical;
  const close = () => setOpen(false);
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <PopoverTrigger asChild>
        <button
          type="button"
          className="qz-tbl-colmenu"
          aria-label={VIEW_TEXTS.columnMenu(header)}
          data-active={filtered || undefined}
        >
          <SortIcon size={14} aria-hidden="true" />
          {filtered && <Funnel size={12} aria-hidden="true" className="qz-tbl-colmenu__mark" />}
        </button>
      </PopoverTrigger>
      <PopoverContent align="end" className="qz-tbl-popover">
        <div className="qz-tbl-menu__label">{VIEW_TEXTS.sorting}</div>
        <div className="qz-tbl-editor__row">
          {([false, true] as const).map((desc) => (
            <button
              key={String(desc)}
              type="button"
              className="qz-tbl-btn"
              aria-pressed={Boolean(sort) && Boolean(sort?.desc) === desc}
              disabled={column.sortable === false}
              onClick={() => {
                setSort(table, [desc ? { id: column.id, desc: true } : { id: column.id }]);
                close();
              }}
            >
              {desc ? VIEW_TEXTS.sortDesc : VIEW_TEXTS.sortAsc}
            </button>
          ))}
        </div>
        {column.enablePinning !== false && (
          <div className="qz-tbl-editor__row">
            {pinned ? (
              <button type="button" className="qz-tbl-btn" onClick={() => setPin(table, column.id, 'none')}>
                {VIEW_TEXTS.unpin}
              </button>
            ) : (
              <>
                <span className="qz-tbl-menu__label">{VIEW_TEXTS.pin}</span>
                <button type="button" className="qz-tbl-btn" onClick={() => setPin(table, column.id, 'left')}>
                  {VIEW_TEXTS.pinLeft}
                </button>
                <button type="button" className="qz-tbl-btn" onClick={() => setPin(table, column.id, 'right')}>
                  {VIEW_TEXTS.pinRight}
                </button>
              </>
            )}
          </div>
        )}
        {(sort || filtered) && (
          <div className="qz-tbl-editor__row">
            {sort && (
              <button type="button" className="qz-tbl-btn" onClick={() => setSort(table, [])}>
                {VIEW_TEXTS.resetSort}
              </button>
            )}
            {filtered && (
              <button type="button" className="qz-tbl-btn" onClick={() => removeFilter(table, column.id)}>
                {VIEW_TEXTS.resetFilter}
              </button>
            )}
          </div>
        )}
        {column.filterable && <ColumnFilterBox column={column} onDone={close} />}
      </PopoverContent>
    </Popover>
  );
}
