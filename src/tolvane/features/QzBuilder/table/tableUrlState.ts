// The table query mirrored into the page address: one "qzq."-prefixed parameter holding the parts of the query
// that differ from the base, as base64url JSON {"v":1, ...}.
import { isPlainObject, type AnyRecord } from '../../../../lib/object';
import { canonicalJson } from './tableQuery';
import { normalizeQuery, normalizeSort } from './tableQuery';
import type { TableFilter, TableQuery } from './tableTypes';

export type UrlStatePart = 'page' | 'pageSize' | 'sort' | 'filters' | 'search' | 'searchFields';
const ALL_PARTS: readonly UrlStatePart[] = ['page', 'pageSize', 'sort', 'filters', 'search', 'searchFields'];

export interface UrlStateSettings {
  include: UrlStatePart[];
  key: string;
  writeMode: 'push' | 'replace';
  debounceMs: number;
}

export function normalizeUrlState(value: unknown, tableId: string): UrlStateSettings | null {
  if (value !== true && !isPlainObject(value)) return null;
  const record: AnyRecord = isPlainObject(value) ? value : {};
  if (record.enabled === false) return null;
  const include = Array.isArray(record.include)
    ? record.include.filter((part): part is UrlStatePart => ALL_PARTS.includes(part as UrlStatePart))
    : [];
  const rawKey = typeof record.key === 'string' && record.key ? record.key : tableId;
  const key = rawKey.replace(/[^A-Za-z0-9_-]+/g, '_').replace(/^_+|_+$/g, '') || 'table';
  const debounce = Number(record.debounceMs);
  return {
    include: include.length ? include : [...ALL_PARTS],
    key,
    writeMode: record.writeMode === 'push' ? 'push' : 'replace',
    debounceMs: Number.isFinite(debounce) && debounce > 0 ? Math.min(2000, Math.floor(debounce)) : 200,
  };
}

export const paramNameOf = (settings: UrlStateSettings) => `qzq.${settings.key}`;

export function encodeBase64Url(text: string): string {
  let binary = '';
  for (const byte of new TextEncoder().encode(text)) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function decodeBase64Url(value: string): string | null {
  if (!/^[A-Za-z0-9_-]*$/.test(value)) return null;
  try {
    const binary = atob(value.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = Uint8Array.from(binary, (char) => char.charCodeAt(0));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

function searchFieldsOf(extra: AnyRecord): string[] {
  const value = extra.searchFields ?? extra.search_fields;
  const list = Array.isArray(value) ? value : typeof value === 'string' ? value.split(/[|,]/) : [];
  return [...new Set(list.map((item) => String(item).trim()).filter(Boolean))];
}

const searchOf = (extra: AnyRecord) => (typeof extra.search === 'string' ? extra.search.trim() : '');

/** The state object for the address, or null when the query equals the base in every included part. */
export function urlStateValue(query: TableQuery, base: TableQuery, include: readonly UrlStatePart[]): AnyRecord | null {
  const now = normalizeQuery(query);
  const was = normalizeQuery(base);
  const out: AnyRecord = { v: 1 };
  let differs = false;
  const put = (part: UrlStatePart, value: unknown, baseValue: unknown) => {
    if (!include.includes(part) || canonicalJson(value) === canonicalJson(baseValue)) return;
    out[part] = value;
    differs = true;
  };
  put('page', now.pageIndex + 1, was.pageIndex + 1);
  put('pageSize', now.pageSize, was.pageSize);
  put('sort', now.sortBy, was.sortBy);
  put('filters', now.filters, was.filters);
  put('search', searchOf(now.extra), searchOf(was.extra));
  put('searchFields', searchFieldsOf(now.extra), searchFieldsOf(was.extra));
  return differs ? out : null;
}

export function encodeUrlState(value: AnyRecord): string {
  return encodeBase64Url(JSON.stringify(value));
}

/** The query the address holds over the base; the base when the parameter is missing or unreadable. */
export function readUrlState(encoded: string | null, base: TableQuery, include: readonly UrlStatePart[]): TableQuery {
  const query = normalizeQuery(base);
  if (!encoded) return query;
  const text = decodeBase64Url(encoded);
  let state: unknown = null;
  try {
    state = text === null ? null : JSON.parse(text);
  } catch {
    state = null;
  }
  if (!isPlainObject(state) || state.v !== 1) return query;
  const has = (part: UrlStatePart) => include.includes(part) && Object.hasOwn(state, part);
  if (has('page')) {
    const page = Math.floor(Number(state.page));
    query.pageIndex = (Number.isFinite(page) && page > 0 ? page : 1) - 1;
  }
  if (has('pageSize')) {
    const size = Math.floor(Number(state.pageSize));
    if (Number.isFinite(size) && size > 0) query.pageSize = size;
  }
  if (has('sort')) query.sortBy = normalizeSort(state.sort);
  if (has('filters') && isPlainObject(state.filters)) query.filters = state.filters as Record<string, TableFilter>;
  const extra: AnyRecord = { ...query.extra };
  if (has('search')) {
    const search = typeof state.search === 'string' ? state.search.trim() : '';
    if (search) extra.search = search;
    else delete extra.search;
  }
  if (has('searchFields')) {
    const fields = searchFieldsOf({ searchFields: state.searchFields });
    delete extra.search_fields;
    if (fields.length) extra.searchFields = fields;
    else delete extra.searchFields;
  }
  query.extra = extra;
  return query;
}

const PLAIN_PARAMS = new Set([
  'page',
  'pageSize',
  'limit',
  'offset',
  'sort',
  'search',
  'searchFields',
  'search_fields',
]);
const isFiltersParam = (name: string) => /^filters(?:\[|%5[bB])/.test(name);

/** The address search with the state parameter written (or removed) and the plain paging parameters deleted. */
export function writeUrlSearch(search: string, name: string, encoded: string | null): string {
  const params = new URLSearchParams(search);
  for (const key of [...params.keys()]) {
    if (PLAIN_PARAMS.has(key) || isFiltersParam(key)) params.delete(key);
  }
  if (encoded) params.set(name, encoded);
  else params.delete(name);
  const text = params.toString();
  return text ? `?${text}` : '';
}

/** The first query: from the address when the state is on, else the base. */
export function initialUrlQuery(settings: UrlStateSettings | null, base: TableQuery): TableQuery {
  if (!settings || typeof window === 'undefined') return base;
  const params = new URLSearchParams(window.location.search);
  return readUrlState(params.get(paramNameOf(settings)), base, settings.include);
}
