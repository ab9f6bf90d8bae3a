// The facet filter panel: one section per filterable column, applied together.
import { Funnel, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { TableFilterEditor } from './TableFilterEditor';
import { draftFromFilter, filterFromDraft, filterTypeOfColumn, type FilterDraft } from './tableFilterDrafts';
import { replaceFilters, useQzTableInstance } from './tableInstance';
import type { TableColumn, TableFilter } from './tableTypes';
import { VIEW_TEXTS } from './tableViewTexts';

function panelDraft(column: TableColumn, filter: TableFilter | undefined): FilterDraft {
  const draft = draftFromFilter(column, filter);
  // The panel's date section is a range only.
  return filterTypeOfColumn(column) === 'dateRange' ? { ...draft, tab: 'range' } : draft;
}

export function TableFacetPanel({ columns }: { columns: TableColumn[] }) {
  const table = useQzTableInstance();
  const [open, setOpen] = useState(false);
  const filters = table.state.query.filters;
  const panelColumns = columns.filter((column) => column.filterable === true);
  const [drafts, setDrafts] = useState<Record<string, FilterDraft>>({});
  const signature = JSON.stringify(filters);
  useEffect(() => {
    if (!open) return;
    const next: Record<string, FilterDraft> = {};
    for (const column of panelColumns)
      next[column.id] = panelDraft(column, Object.hasOwn(filters, column.id) ? filters[column.id] : undefined);
    setDrafts(next);
    // Recomputed when the panel opens or the filters change while it is open.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, signature]);
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setOpen(false);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open]);
  if (panelColumns.length === 0) return null;
  const active = panelColumns.filter((column) => Object.hasOwn(filters, column.id)).length;
  const apply = () => {
    const next = { ...filters };
    for (const column of panelColumns) {
      const filter = filterFromDraft(column, drafts[column.id] ?? panelDraft(column, undefined), 'toolbar');
      if (filter) next[column.id] = filter;
      else delete next[column.id];
    }
    replaceFilters(table, next);
    setOpen(false);
  };
  const reset = () => {
    const next = { ...filters };
    for (const column of panelColumns) delete next[column.id];
    replaceFilters(table, next);
    setOpen(false);
  };
  return (
    <>
      <button type="button" className="qz-tbl-btn" aria-expanded={open} onClick={() => setOpen(!open)}>
        <Funnel size={14} aria-hidden="true" />
        {VIEW_TEXTS.panelButton}
        {active > 0 && <span className="qz-tbl-count">{active}</span>}
      </button>
      {open && (
        <section className="qz-tbl-panel" aria-label={VIEW_TEXTS.panelTitle}>
          <header className="qz-tbl-panel__head">
            <h3>{VIEW_TEXTS.panelTitle}</h3>
            <button
              type="button"
              className="qz-tbl-icon-btn"
              aria-label={VIEW_TEXTS.panelClose}
              title={VIEW_TEXTS.panelClose}
              onClick={() => setOpen(false)}
            >
              <X size={16} aria-hidden="true" />
            </button>
          </header>
          <div className="qz-tbl-panel__body">
            {panelColumns.map((column) => (
              <div key={column.id} className="qz-tbl-panel__section">
                <div className="qz-tbl-editor__title">{column.header ?? column.id}</div>
                <TableFilterEditor
                  column={column}
                  draft={drafts[column.id] ?? panelDraft(column, undefined)}
                  onDraft={(draft) => setDrafts((all) => ({ ...all, [column.id]: draft }))}
                  onSubmit={apply}
                  variant="panel"
                />
              </div>
            ))}
          </div>
          <footer className="qz-tbl-editor__actions">
            <button type="button" className="qz-tbl-btn" onClick={reset}>
              {VIEW_TEXTS.reset}
            </button>
            <button type="button" className="qz-tbl-btn qz-tbl-btn--primary" onClick={apply}>
              {VIEW_TEXTS.apply}
            </button>
          </footer>
        </section>
      )}
    </>
  );
}
