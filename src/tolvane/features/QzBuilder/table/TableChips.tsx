// The bar of chips: active filters (each opening its editor), sorts, the search and the search fields.
import { X } from 'lucide-react';
import { useState } from 'react';
import { Popover, PopoverContent, PopoverTrigger } from '../../../ui';
import { ColumnFilterBox } from './TableColumnMenu';
import { filterChipValue, searchFieldsText } from './tableChipText';
import { clearAll, removeFilter, setSearch, setSearchFields, setSort, useQzTableInstance } from './tableInstance';
import type { TableColumn, TableFilter } from './tableTypes';
import { VIEW_TEXTS } from './tableViewTexts';

function Chip({
  label,
  value,
  onClear,
  clearLabel,
  onOpen,
}: {
  label: string;
  value: string;
  onClear: () => void;
  clearLabel: string;
  onOpen?: () => void;
}) {
  return (
    <span className="qz-tbl-chip">
      {onOpen ? (
        <button type="button" className="qz-tbl-chip__main" onClick={onOpen}>
          <span className="qz-tbl-chip__label">{label}:</span> {value}
        </button>
      ) : (
        <span className="qz-tbl-chip__main">
          <span className="qz-tbl-chip__label">{label}:</span> {value}
        </span>
      )}
      <button type="button" className="qz-tbl-chip__clear" aria-label={clearLabel} title={clearLabel} onClick={onClear}>
        <X size={12} aria-hidden="true" />
      </button>
    </span>
  );
}

function FilterChip({ filter, column }: { filter: TableFilter; column: TableColumn | undefined }) {
  const table = useQzTableInstance();
  const [open, setOpen] = useState(false);
  const label = filter.label || column?.header || filter.field;
  return (
    <Popover open={open} onOpenChange={setOpen}>
      <span className="qz-tbl-chip">
        <PopoverTrigger asChild>
          <button type="button" className="qz-tbl-chip__main">
            <span className="qz-tbl-chip__label">{label}:</span> {filterChipValue(filter, column)}
          </button>
        </PopoverTrigger>
        <button
          type="button"
          className="qz-tbl-chip__clear"
          aria-label={VIEW_TEXTS.resetFilter}
          title={VIEW_TEXTS.resetFilter}
          onClick={() => removeFilter(table, filter.id)}
        >
          <X size={12} aria-hidden="true" />
        </button>
      </span>
      <PopoverContent align="start" className="qz-tbl-popover">
        {column?.filterable ? (
          <ColumnFilterBox column={column} onDone={() => setOpen(false)} />
        ) : (
          <p className="qz-tbl-muted">{VIEW_TEXTS.chipUnavailable}</p>
        )}
      </PopoverContent>
    </Popover>
  );
}

export interface TableChipsProps {
  columns: TableColumn[];
  showFilterChips?: boolean;
  showSortChips?: boolean;
  showSearchChip?: boolean;
}

export function TableChips({
  columns,
  showFilterChips = true,
  showSortChips = true,
  showSearchChip = true,
}: TableChipsProps) {
  const table = useQzTableInstance();
  const { filters, sortBy, extra } = table.state.query;
  const byId = new Map<string, TableColumn>();
  for (const column of columns) if (!byId.has(column.id)) byId.set(column.id, column);
  const filterIds = Object.keys(filters);
  const ordered = [
    ...columns.map((column) => column.id).filter((id) => filterIds.includes(id)),
    ...filterIds.filter((id) => !byId.has(id)),
  ].filter((id, index, all) => all.indexOf(id) === index);
  const chips: JSX.Element[] = [];
  if (showFilterChips) {
    for (const id of ordered)
      chips.push(
        <FilterChip key={`f:${id}`} filter={filters[id]} column={byId.get(id) ?? byId.get(filters[id].field)} />,
      );
  }
  if (showSortChips) {
    sortBy.forEach((entry, index) => {
      const column = byId.get(entry.id);
      if (!column) return;
      chips.push(
        <Chip
          key={`s:${entry.id}`}
          label={column.header ?? column.id}
          value={entry.desc ? VIEW_TEXTS.desc : VIEW_TEXTS.asc}
          clearLabel={VIEW_TEXTS.resetSort}
          onOpen={() =>
            setSort(
              table,
              sortBy.map((item, i) =>
                i === index ? (item.desc ? { id: item.id } : { id: item.id, desc: true }) : item,
              ),
            )
          }
          onClear={() =>
            setSort(
              table,
              sortBy.filter((_, i) => i !== index),
            )
          }
        />,
      );
    });
  }
  const search = typeof extra.search === 'string' ? extra.search : '';
  const fields = Array.isArray(extra.searchFields) ? (extra.searchFields as string[]) : [];
  if (showSearchChip && search) {
    chips.push(
      <Chip
        key="q"
        label={VIEW_TEXTS.searchChip}
        value={search}
        clearLabel={VIEW_TEXTS.clearSearch}
        onClear={() => setSearch(table, '')}
      />,
    );
  }
  if (showSearchChip && fields.length) {
    const headers = fields.map((id) => byId.get(id)?.header ?? id);
    chips.push(
      <Chip
        key="qf"
        label={VIEW_TEXTS.fieldsChip}
        value={searchFieldsText(headers)}
        clearLabel={VIEW_TEXTS.clearFields}
        onClear={() => setSearchFields(table, [])}
      />,
    );
  }
  if (chips.length === 0) return null;
  return (
    <div className="qz-tbl-chips">
      {chips}
      {chips.length > 2 && (
        <button
          type="button"
          className="qz-tbl-chips__clear"
          aria-label={VIEW_TEXTS.clearAll}
          title={VIEW_TEXTS.clearAll}
          onClick={() => clearAll(table)}
        >
          <X size={14} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}
