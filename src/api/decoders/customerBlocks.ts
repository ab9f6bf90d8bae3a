// The records of the customer card's blocks: notes, tags and groups (on the person and in the catalogues), the
// person's companies with the register's companies, positions and suggestions, and the card's extension items.
import { asRecord, type AnyRecord } from '../../lib/object';

const text = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
const numberOf = (value: unknown): number | null => {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value))) return Number(value);
  return null;
};
const list = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((item): item is AnyRecord => !!item) : [];
const isOne = (value: unknown) => value === 1 || value === '1' || value === true;

export interface CustomerNote {
  id: number | null;
  author: string;
  createdAt: string;
  body: string;
}

export interface NotesPage {
  items: CustomerNote[];
  total: number;
}

/** A notes record (`items`, `total`): the card's `notes` or the note list answer. */
export function notesPageOf(value: unknown): NotesPage {
  const record = asRecord(value) ?? {};
  const items = list(record.items).map((item) => ({
    id: numberOf(item.id),
    author: text(item.author_name),
    createdAt: text(item.created_at_formatted),
    body: text(item.body),
  }));
  return { items, total: numberOf(record.total) ?? items.length };
}

export interface CustomerPill {
  id: number | null;
  name: string;
  color: string;
}

export type PillKind = 'tag' | 'group';

/** The person's tags or groups: the id is `tag_id` (`group_id`), else `id`, else `bind_id`. */
export function personPillsOf(value: unknown, kind: PillKind): CustomerPill[] {
  const own = kind === 'tag' ? 'tag_id' : 'group_id';
  return list(value).map((item) => ({
    id: numberOf(item[own]) ?? numberOf(item.id) ?? numberOf(item.bind_id),
    name: text(item.name),
    color: text(item.color),
  }));
}

/** A catalogue answer's `items` (or the body when it is the list). */
export function catalogueOf(body: unknown): CustomerPill[] {
  const record = asRecord(body);
  const items = Array.isArray(body) ? body : (record?.items ?? asRecord(record?.data)?.items);
  return list(items).map((item) => ({ id: numberOf(item.id), name: text(item.name), color: text(item.color) }));
}

/** An answer's payload: an object with `value` or `unrestricted_value` as it is, else its `data`, else the body. */
export function unwrapCompanyAnswer(body: unknown): unknown {
  const record = asRecord(body);
  if (!record) return body;
  if ('value' in record || 'unrestricted_value' in record) return record;
  return 'data' in record ? record.data : record;
}

export interface CompanyLink {
  companyId: number;
  name: string;
  inn: string;
  deleted: boolean;
  positionId: number | null;
  positionName: string;
  primary: boolean;
}

export function companyLinksOf(body: unknown): CompanyLink[] {
  return list(unwrapCompanyAnswer(body))
    .map((item) => ({
      companyId: numberOf(item.company_id) ?? 0,
      name: text(item.company_name),
      inn: text(item.company_inn),
      deleted: isOne(item.company_is_deleted),
      positionId: numberOf(item.position_id),
      positionName: text(item.position_name),
      primary: isOne(item.is_primary),
    }))
    .filter((link) => link.companyId > 0);
}

export interface RegisterCompany {
  id: number;
  name: string;
  inn: string;
  city: string;
}

/** Search results: the list, or its `data` or `items`. */
export function registerCompaniesOf(body: unknown): RegisterCompany[] {
  const payload = unwrapCompanyAnswer(body);
  const record = asRecord(payload);
  const items = Array.isArray(payload) ? payload : (record?.items ?? record?.data);
  return list(items)
    .map((item) => ({ id: numberOf(item.id) ?? 0, name: text(item.name), inn: text(item.inn), city: text(item.city) }))
    .filter((company) => company.id > 0);
}

export interface CompanyPosition {
  id: number;
  name: string;
}

export function positionsOf(body: unknown): CompanyPosition[] {
  return list(unwrapCompanyAnswer(body))
    .map((item) => ({ id: numberOf(item.id) ?? 0, name: text(item.name) }))
    .filter((position) => position.id > 0);
}

/** The suggestion answer's `suggestions` (or those of its `data`), as received. */
export function suggestionsOf(body: unknown): AnyRecord[] {
  const record = asRecord(body);
  return list(record?.suggestions ?? asRecord(record?.data)?.suggestions);
}

/** A created or found id: the answer's `id`, else its `data`'s `id`, else `company_id`; 0 when none. */
export function createdIdOf(body: unknown): number {
  const record = asRecord(body) ?? {};
  return numberOf(record.id) ?? numberOf(asRecord(record.data)?.id) ?? numberOf(record.company_id) ?? 0;
}

/** The `existing_company`'s id of an INN look-up (also under `data`); null when none. */
export function existingCompanyIdOf(body: unknown): number | null {
  const record = asRecord(body) ?? {};
  const existing = asRecord(record.existing_company) ?? asRecord(asRecord(record.data)?.existing_company);
  const id = numberOf(existing?.id);
  return id !== null && id > 0 ? id : null;
}

export interface ExtensionItem {
  id: string;
  revision: string;
  title: string;
}

/** The card's extension items whose entry is a table. */
export function extensionItemsOf(body: unknown): ExtensionItem[] {
  const record = asRecord(body) ?? {};
  const items = record.items ?? asRecord(record.data)?.items;
  return list(items)
    .filter((item) => asRecord(item.entry)?.kind === 'table')
    .map((item) => ({ id: text(item.id), revision: text(item.revision), title: text(item.title) }))
    .filter((item) => item.id !== '');
}

export interface ExtensionColumn {
  field: string;
  title: string;
  type: string;
}

/** The token of a runtime issue answer (`runtime_access.token`, also under `data`). */
export function runtimeTokenOf(body: unknown): string {
  const record = asRecord(body) ?? {};
  const access = asRecord(record.runtime_access) ?? asRecord(asRecord(record.data)?.runtime_access);
  return text(access?.token);
}

export function extensionColumnsOf(body: unknown): ExtensionColumn[] {
  const model = asRecord(asRecord(asRecord(body)?.data)?.model);
  return list(model?.columns)
    .map((column) => ({ field: text(column.field), title: text(column.title), type: text(column.type) }))
    .filter((column) => column.field !== '');
}

export function extensionRowsOf(body: unknown): AnyRecord[] {
  const record = asRecord(body) ?? {};
  return list(record.rows ?? asRecord(record.data)?.rows);
}
