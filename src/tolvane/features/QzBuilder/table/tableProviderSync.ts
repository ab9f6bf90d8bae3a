// The provider's two outside links: the query mirrored into the page address, and external filters.
import { useEffect, useRef } from 'react';
import { applyExternalFilters, externalFiltersSignature, sameFilters } from './tableExternalFilters';
import type { QzTableInstance } from './tableInstance';
import { canonicalJson } from './tableQuery';
import {
  encodeUrlState,
  paramNameOf,
  readUrlState,
  urlStateValue,
  writeUrlSearch,
  type UrlStateSettings,
} from './tableUrlState';
import { normalizeQuery } from './tableQuery';
import type { TableQuery } from './tableTypes';

function readAddress(settings: UrlStateSettings, base: TableQuery): TableQuery {
  const params = new URLSearchParams(window.location.search);
  return readUrlState(params.get(paramNameOf(settings)), base, settings.include);
}

const sameQuery = (a: TableQuery, b: TableQuery) =>
  canonicalJson(normalizeQuery(a)) === canonicalJson(normalizeQuery(b));

export function useUrlStateSync(table: QzTableInstance, settings: UrlStateSettings | null, base: TableQuery): void {
  const tableRef = useRef(table);
  tableRef.current = table;
  const query = table.state.query;

  // Settings or base changed: the address is read again and applied when it differs.
  useEffect(() => {
    if (!settings || typeof window === 'undefined') return;
    const apply = () => {
      const current = tableRef.current;
      const fromAddress = readAddress(settings, base);
      if (sameQuery(fromAddress, current.state.query)) return;
      current.setState((state) => ({ ...state, query: fromAddress }));
      current.eventBus.emit('table:queryChange', { query: fromAddress });
    };
    apply();
    window.addEventListener('popstate', apply);
    return () => window.removeEventListener('popstate', apply);
  }, [settings, base]);

  useEffect(() => {
    if (!settings || typeof window === 'undefined') return;
    const timer = window.setTimeout(() => {
      const value = urlStateValue(query, base, settings.include);
      const encoded = value ? encodeUrlState(value) : null;
      const search = writeUrlSearch(window.location.search, paramNameOf(settings), encoded);
      if (search === window.location.search) return;
      const address = `${window.location.pathname}${search}${window.location.hash}`;
      const state: unknown = window.history.state;
      if (settings.writeMode === 'push') window.history.pushState(state, '', address);
      else window.history.replaceState(state, '', address);
    }, settings.debounceMs);
    return () => window.clearTimeout(timer);
  }, [settings, base, query]);
}

export function useExternalFilters(
  table: QzTableInstance,
  external: Record<string, unknown> | undefined,
  mode: 'merge' | 'replace',
): void {
  const tableRef = useRef(table);
  tableRef.current = table;
  const applied = useRef<string[]>([]);
  const signature = external ? externalFiltersSignature(external) : null;
  const externalRef = useRef(external);
  externalRef.current = external;

  useEffect(() => {
    if (signature === null) return;
    const current = tableRef.current;
    const { filters, ids } = applyExternalFilters(
      current.state.query.filters,
      externalRef.current ?? {},
      applied.current,
      mode,
    );
    applied.current = ids;
    if (sameFilters(filters, current.state.query.filters)) return;
    let next: TableQuery | null = null;
    current.setState((state) => {
      next = { ...state.query, filters, pageIndex: 0 };
      return { ...state, query: next };
    });
    if (next) current.eventBus.emit('table:queryChange', { query: next });
  }, [signature, mode]);
}
