// The card's extension blocks: the list for the person, and each block's table loaded through the extension
// runtime on its first expansion (a token first, then the table's columns and its first rows).
import { ChevronDown, ChevronRight } from 'lucide-react';
import { useEffect, useState } from 'react';
import { EXTENSION_PATHS, customerPost } from '../../api/customerApi';
import {
  extensionColumnsOf,
  extensionItemsOf,
  extensionRowsOf,
  runtimeTokenOf,
  type ExtensionColumn,
  type ExtensionItem,
} from '../../api/decoders/customerBlocks';
import type { AnyRecord } from '../../lib/object';
import { PlainButton } from '../../tolvane/ui';
import { CARD_TEXTS as T } from './texts';

const SURFACE = { surface: 'qzcrm.person.card', slot: 'tabs' } as const;
const PAGE_SIZE = 10;

export function useExtensionItems(personId: number | null): ExtensionItem[] {
  const [state, setState] = useState<{ personId: number | null; items: ExtensionItem[] }>({
    personId: null,
    items: [],
  });
  useEffect(() => {
    if (personId === null) return undefined;
    const controller = new AbortController();
    customerPost(EXTENSION_PATHS.list, { ...SURFACE, entity_id: personId }, { signal: controller.signal, quiet: true })
      .then((body) => !controller.signal.aborted && setState({ personId, items: extensionItemsOf(body) }))
      .catch(() => undefined);
    return () => controller.abort();
  }, [personId]);
  return state.personId === personId ? state.items : [];
}

type TableState =
  { status: 'idle' | 'loading' | 'failed' } | { status: 'ready'; columns: ExtensionColumn[]; rows: AnyRecord[] };

async function loadTable(item: ExtensionItem, personId: number): Promise<TableState> {
  const issued = await customerPost(
    EXTENSION_PATHS.issue,
    { ...SURFACE, entity_id: personId, attachment_id: item.id, revision: item.revision },
    { quiet: true },
  );
  const token = runtimeTokenOf(issued);
  if (!token) return { status: 'failed' };
  const proxy = (path: string, payload: AnyRecord) =>
    customerPost(
      EXTENSION_PATHS.proxy,
      { attachment_id: item.id, revision: item.revision, person_id: personId, resource_key: 'entry', path, payload },
      { quiet: true, headers: { 'X-QZ-RUNTIME-TOKEN': token } },
    );
  const columns = extensionColumnsOf(await proxy('/api/QzBuilderTable/get', {}));
  if (columns.length === 0) return { status: 'ready', columns, rows: [] };
  const rows = extensionRowsOf(await proxy('/api/QzBuilderTable/run', { page: 1, pageSize: PAGE_SIZE }));
  return { status: 'ready', columns, rows };
}

/** A date or date-time value as dd.mm.yyyy in the local format; as sent when it does not parse. */
export function extensionDateText(value: string): string {
  const date = new Date(value.replace(/^(\d{4}-\d{2}-\d{2}) /, '$1T'));
  if (Number.isNaN(date.getTime())) return value;
  return date.toLocaleDateString(undefined, { day: '2-digit', month: '2-digit', year: 'numeric' });
}

function cellText(column: ExtensionColumn, value: unknown): string {
  if (value === undefined || value === null || value === '') return T.dash;
  const shown = typeof value === 'object' ? JSON.stringify(value) : String(value);
  return column.type === 'date' || column.type === 'datetime' ? extensionDateText(shown) : shown;
}

function TableView({ columns, rows }: { columns: ExtensionColumn[]; rows: AnyRecord[] }) {
  if (columns.length === 0) return <p className="qz-client-muted">{T.extEmpty}</p>;
  return (
    <div className="qz-client-ext__scroll">
      <table className="qz-client-ext__table">
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column.field}>{column.title || column.field}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, index) => (
            <tr key={index}>
              {columns.map((column) => (
                <td key={column.field}>
                  {cellText(column, Object.hasOwn(row, column.field) ? row[column.field] : undefined)}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      {rows.length >= PAGE_SIZE ? <p className="qz-client-muted">{T.extFirst + PAGE_SIZE}</p> : null}
    </div>
  );
}

export function ExtensionBlock({ item, personId }: { item: ExtensionItem; personId: number }) {
  const [open, setOpen] = useState(false);
  const [table, setTable] = useState<TableState>({ status: 'idle' });
  const toggle = () => {
    setOpen(!open);
    if (table.status !== 'idle') return;
    setTable({ status: 'loading' });
    loadTable(item, personId).then(setTable, () => setTable({ status: 'failed' }));
  };
  let body = null;
  if (open) {
    if (table.status === 'ready') body = <TableView columns={table.columns} rows={table.rows} />;
    else body = <p className="qz-client-muted">{table.status === 'failed' ? T.extFailed : T.extLoading}</p>;
  }
  return (
    <section className="qz-client-block" aria-label={item.title}>
      <PlainButton className="qz-client-ext__toggle" aria-expanded={open} onClick={toggle}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        <span className="qz-client-block__title">{item.title}</span>
      </PlainButton>
      {body}
    </section>
  );
}
