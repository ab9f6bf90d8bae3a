// The search box with its field chooser.
import { ListFilter, Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Checkbox, Popover, PopoverContent, PopoverTrigger } from '../../../ui';
import { setSearch, setSearchFields, useQzTableInstance } from './tableInstance';
import type { TableColumn } from './tableTypes';
import { VIEW_TEXTS } from './tableViewTexts';

export interface TableSearchProps {
  placeholder?: string;
  size?: 'sm' | 'md';
  autoApply?: boolean;
  debounceMs?: number;
  columns?: TableColumn[];
}

const FIELDS_DELAY_MS = 1000;

function FieldChooser({ columns }: { columns: TableColumn[] }) {
  const table = useQzTableInstance();
  const applied = Array.isArray(table.state.query.extra.searchFields)
    ? (table.state.query.extra.searchFields as string[])
    : [];
  const [chosen, setChosen] = useState<string[]>(applied);
  const [pending, setPending] = useState(false);
  const appliedText = applied.join('|');
  useEffect(() => setChosen(appliedText ? appliedText.split('|') : []), [appliedText]);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const change = (next: string[]) => {
    setChosen(next);
    setPending(true);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => {
      setPending(false);
      setSearchFields(table, next);
    }, FIELDS_DELAY_MS);
  };
  return (
    <Popover>
      <PopoverTrigger asChild>
        <button
          type="button"
          className="qz-tbl-icon-btn"
          aria-label={VIEW_TEXTS.searchFields}
          title={VIEW_TEXTS.searchFields}
          data-active={applied.length > 0 || undefined}
        >
          {pending ? (
            <span className="qz-tbl-spinner" aria-hidden="true" />
          ) : (
            <ListFilter size={16} aria-hidden="true" />
          )}
        </button>
      </PopoverTrigger>
      <PopoverContent align="end" className="qz-tbl-popover">
        <div className="qz-tbl-menu__label">{VIEW_TEXTS.searchFields}</div>
        {columns.length === 0 && <p className="qz-tbl-muted">{VIEW_TEXTS.noSearchFields}</p>}
        <div className="qz-tbl-editor__list">
          {columns.map((column) => (
            <label key={column.id} className="qz-tbl-editor__check">
              <Checkbox
                checked={chosen.includes(column.id)}
                onChange={() =>
                  change(chosen.includes(column.id) ? chosen.filter((id) => id !== column.id) : [...chosen, column.id])
                }
              />
              {column.header ?? column.id}
            </label>
          ))}
        </div>
        {chosen.length > 1 && (
          <button type="button" className="qz-tbl-btn" onClick={() => change([])}>
            {VIEW_TEXTS.uncheckAll}
          </button>
        )}
      </PopoverContent>
    </Popover>
  );
}

export function TableSearch({
  placeholder = VIEW_TEXTS.searchPlaceholder,
  size = 'md',
  autoApply = false,
  debounceMs = 400,
  columns,
}: TableSearchProps) {
  const table = useQzTableInstance();
  const current = typeof table.state.query.extra.search === 'string' ? table.state.query.extra.search : '';
  const [text, setText] = useState(current);
  useEffect(() => setText(current), [current]);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const onType = (value: string) => {
    setText(value);
    if (!autoApply) return;
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setSearch(table, value), debounceMs);
  };
  return (
    <div className={`qz-tbl-search qz-tbl-search--${size}`}>
      <Search size={14} aria-hidden="true" className="qz-tbl-search__icon" />
      <input
        className="qz-tbl-search__input"
        aria-label={placeholder}
        placeholder={placeholder}
        value={text}
        onChange={(event) => onType(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            window.clearTimeout(timer.current);
            setSearch(table, text);
          }
        }}
      />
      {text && (
        <button
          type="button"
          className="qz-tbl-icon-btn"
          aria-label={VIEW_TEXTS.clearSearch}
          title={VIEW_TEXTS.clearSearch}
          onClick={() => {
            window.clearTimeout(timer.current);
            setText('');
            setSearch(table, '');
          }}
        >
          <X size={14} aria-hidden="true" />
        </button>
      )}
      {!autoApply && (
        <button type="button" className="qz-tbl-btn" onClick={() => setSearch(table, text)}>
          {VIEW_TEXTS.find}
        </button>
      )}
      {columns && <FieldChooser columns={columns} />}
    </div>
  );
}
