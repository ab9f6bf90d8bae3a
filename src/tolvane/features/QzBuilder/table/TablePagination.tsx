// The pagination bar (full and compact), the row count summary, the bottom toolbar and the copyable text.
import { ChevronLeft, ChevronRight, Copy } from 'lucide-react';
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { setPage, setPageSize, useQzTableInstance } from './tableInstance';
import { pageCount } from './tableQuery';
import { pluralForm, VIEW_TEXTS } from './tableViewTexts';

export interface RowCountSettings {
  enabled: boolean;
  forms: readonly [string, string, string];
}

const numberText = (n: number) => new Intl.NumberFormat('ru-RU').format(n);

function useTotals() {
  const table = useQzTableInstance();
  const { pageIndex, pageSize } = table.state.query;
  const total = table.state.total ?? table.data.length;
  return { table, pageIndex, pageSize, total, pages: pageCount(total, pageSize) };
}

export function TableRowCount({ rowCount }: { rowCount: RowCountSettings }) {
  const { total } = useTotals();
  if (!rowCount.enabled) return null;
  return (
    <div className="qz-tbl-rowcount">
      <strong>{numberText(total)}</strong> {pluralForm(total, rowCount.forms)}
    </div>
  );
}

function SizeChooser({ sizes }: { sizes: readonly number[] }) {
  const { table, pageSize } = useTotals();
  return (
    <label className="qz-tbl-pager__size">
      {VIEW_TEXTS.perPage}
      <select
        className="qz-tbl-input qz-tbl-input--sm"
        value={pageSize}
        onChange={(event) => setPageSize(table, Number(event.target.value))}
      >
        {sizes.map((size) => (
          <option key={size} value={size}>
            {size}
          </option>
        ))}
      </select>
    </label>
  );
}

export interface TablePaginationProps {
  pageSizes?: readonly number[];
  rowCount?: RowCountSettings;
  compact?: boolean;
}

export function TablePagination({ pageSizes = [10, 25, 50, 100], rowCount, compact = false }: TablePaginationProps) {
  const { table, pageIndex, pageSize, total, pages } = useTotals();
  const first = total === 0 ? 0 : pageIndex * pageSize + 1;
  const last = Math.min(total, (pageIndex + 1) * pageSize);
  const busy = table.state.loading;
  const prev = (label: string) => (
    <button
      type="button"
      className="qz-tbl-icon-btn"
      aria-label={label}
      title={label}
      disabled={busy || pageIndex <= 0}
      onClick={() => setPage(table, pageIndex - 1)}
    >
      <ChevronLeft size={16} aria-hidden="true" />
    </button>
  );
  const next = (label: string) => (
    <button
      type="button"
      className="qz-tbl-icon-btn"
      aria-label={label}
      title={label}
      disabled={busy || pageIndex >= pages - 1}
      onClick={() => setPage(table, pageIndex + 1)}
    >
      <ChevronRight size={16} aria-hidden="true" />
    </button>
  );
  if (compact) {
    return (
      <nav className="qz-tbl-pager qz-tbl-pager--compact">
        <span>
          {first}–{last} / {total}
        </span>
        {prev(VIEW_TEXTS.previousCompact)}
        <span>
          {total === 0 ? 0 : pageIndex + 1}/{total === 0 ? 0 : pages}
        </span>
        {next(VIEW_TEXTS.nextCompact)}
      </nav>
    );
  }
  return (
    <nav className="qz-tbl-pager">
      <span className="qz-tbl-pager__info">
        {rowCount?.enabled && (
          <>
            {numberText(total)} {pluralForm(total, rowCount.forms)} •{' '}
          </>
        )}
        {total > 0 ? VIEW_TEXTS.shown(first, last, total) : VIEW_TEXTS.noData}
      </span>
      <SizeChooser sizes={pageSizes} />
      <span className="qz-tbl-pager__nav">
        {prev(VIEW_TEXTS.previous)}
        <span>{total === 0 ? VIEW_TEXTS.pageOf(0, 0) : VIEW_TEXTS.pageOf(pageIndex + 1, pages)}</span>
        {next(VIEW_TEXTS.next)}
      </span>
    </nav>
  );
}

export function TableBottomToolbar({
  left,
  center,
  right,
  variant = 'default',
}: {
  left?: ReactNode;
  center?: ReactNode;
  right?: ReactNode;
  variant?: 'default' | 'compact';
}) {
  return (
    <div className={`qz-tbl-bottom qz-tbl-bottom--${variant}`}>
      <div>{left}</div>
      <div>{center}</div>
      <div>{right}</div>
    </div>
  );
}

export function TableFrame({ children, hideScrollbar = false }: { children: ReactNode; hideScrollbar?: boolean }) {
  const table = useQzTableInstance();
  return (
    <div
      className="qz-tbl-frame"
      data-hide-scrollbar={hideScrollbar || undefined}
      aria-busy={table.state.loading || undefined}
    >
      {children}
      {table.state.loading && (
        <div className="qz-tbl-frame__loading">
          <span className="qz-tbl-spinner" aria-hidden="true" />
        </div>
      )}
    </div>
  );
}

async function copyText(value: string): Promise<void> {
  if (navigator.clipboard?.writeText) return navigator.clipboard.writeText(value);
  const area = document.createElement('textarea');
  area.value = value;
  area.style.position = 'fixed';
  area.style.opacity = '0';
  document.body.appendChild(area);
  area.select();
  try {
    if (!document.execCommand('copy')) throw new Error('copy');
  } finally {
    area.remove();
  }
}

export function QzCopyableText({ value, children }: { value: string; children?: ReactNode }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const label = copied ? VIEW_TEXTS.copied : VIEW_TEXTS.copy;
  return (
    <span className="qz-tbl-copyable">
      <span>{children ?? value}</span>
      <button
        type="button"
        className="qz-tbl-icon-btn qz-tbl-icon-btn--xs"
        aria-label={label}
        title={label}
        onClick={(event) => {
          event.stopPropagation();
          copyText(value).then(
            () => {
              setCopied(true);
              window.clearTimeout(timer.current);
              timer.current = window.setTimeout(() => setCopied(false), 5000);
            },
            (error: unknown) => console.warn(VIEW_TEXTS.copyFailed, error),
          );
        }}
      >
        <Copy size={12} aria-hidden="true" />
      </button>
    </span>
  );
}
