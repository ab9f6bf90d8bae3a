// The select's remote options: page 1 again whenever the configuration or the (debounced) search changes, the
// next page when the list nears its end; a newer request aborts the older one.
import { useCallback, useEffect, useRef, useState, type MutableRefObject } from 'react';
import { UI_TEXTS } from '../texts';
import {
  buildRemoteUrl,
  mergeOptions,
  readRemotePage,
  sameId,
  type QzSelectApiConfig,
  type QzSelectId,
  type QzSelectOption,
} from './options';

function useDebounced<T>(value: T, delay: number): T {
  const [debounced, setDebounced] = useState(value);
  useEffect(() => {
    if (delay <= 0) {
      setDebounced(value);
      return;
    }
    const timer = setTimeout(() => setDebounced(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return debounced;
}

function configKey(config: QzSelectApiConfig | undefined): string {
  if (!config) return '';
  const { mapResponse: _ignored, ...rest } = config;
  return JSON.stringify(rest);
}

export interface RemoteOptionsInput {
  apiConfig: QzSelectApiConfig | undefined;
  search: string;
  searchDelay: number;
  selectedIds: QzSelectId[];
  /** The ids chosen when the select mounted, asked for on every page. */
  initialIds: MutableRefObject<QzSelectId[]>;
  known: MutableRefObject<Map<string, QzSelectOption>>;
}

export function useRemoteOptions({
  apiConfig,
  search,
  searchDelay,
  selectedIds,
  initialIds,
  known,
}: RemoteOptionsInput) {
  const debouncedSearch = useDebounced(search, searchDelay);
  const remote = Boolean(apiConfig?.url);
  const [remoteOptions, setRemoteOptions] = useState<QzSelectOption[]>([]);
  const [loading, setLoading] = useState(false);
  const [loadedOnce, setLoadedOnce] = useState(false);
  const hasMore = useRef(false);
  const nextPage = useRef(1);
  const requestRef = useRef<AbortController | null>(null);
  const configRef = useRef(apiConfig);
  configRef.current = apiConfig;
  const selectedRef = useRef(selectedIds);
  selectedRef.current = selectedIds;
  const remoteRef = useRef(remoteOptions);
  remoteRef.current = remoteOptions;
  const searchRef = useRef(debouncedSearch);
  searchRef.current = debouncedSearch;

  const loadPage = useCallback(
    async (page: number) => {
      const config = configRef.current;
      if (!config?.url) return;
      requestRef.current?.abort();
      const controller = new AbortController();
      requestRef.current = controller;
      setLoading(true);
      try {
        const origin = typeof location !== 'undefined' ? location.origin : 'http://localhost';
        const url = buildRemoteUrl(config, { page, search: searchRef.current, initialIds: initialIds.current }, origin);
        const response = await fetch(url, {
          method: config.method ?? 'GET',
          headers: { Accept: 'application/json' },
          signal: controller.signal,
        });
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        const body: unknown = await response.json();
        const result = readRemotePage(config.mapResponse ? config.mapResponse(body) : body);
        if (controller.signal.aborted) return;
        for (const option of [...result.value, ...result.items]) known.current.set(String(option.id), option);
        if (page === 1) {
          const kept = remoteRef.current.filter((option) => selectedRef.current.some((id) => sameId(id, option.id)));
          setRemoteOptions(mergeOptions(kept, result.value, result.items));
        } else {
          setRemoteOptions((current) => mergeOptions(current, result.items));
        }
        hasMore.current = result.hasMore;
        nextPage.current = page + 1;
      } catch (error) {
        if (controller.signal.aborted) return;
        console.error(UI_TEXTS.selectLoadFailed, error);
        hasMore.current = false;
      } finally {
        if (requestRef.current === controller) {
          requestRef.current = null;
          setLoading(false);
          setLoadedOnce(true);
        }
      }
    },
    [initialIds, known],
  );

  const remoteKey = configKey(apiConfig);
  useEffect(() => {
    if (!remoteKey) return;
    hasMore.current = false;
    nextPage.current = 1;
    void loadPage(1);
  }, [remoteKey, debouncedSearch, loadPage]);

  useEffect(() => () => requestRef.current?.abort(), []);

  /** The next page, unless one is loading or the last answer said there is none. */
  const loadMore = () => {
    if (!remote || loading || !hasMore.current) return;
    void loadPage(nextPage.current);
  };

  return { remote, remoteOptions, loading, loadedOnce, loadMore };
}
