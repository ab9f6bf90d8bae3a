// The customer's timeline, page by page. One request at a time: a new one cancels the one in flight, and an
// answer for an earlier customer is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { CUSTOMER_PATHS, customerGet, isCustomerCancel } from '../../api/customerApi';
import { historyPageOf, type HistoryItem, type HistoryPagination } from '../../api/decoders/customer';
import { HISTORY_TEXTS as T } from './texts';

const PAGE = 50;

export interface HistoryState {
  loading: boolean;
  loadingMore: boolean;
  error: string | null;
  pagination: HistoryPagination | null;
  items: HistoryItem[];
}

const EMPTY: HistoryState = { loading: false, loadingMore: false, error: null, pagination: null, items: [] };

const failureText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

export function useCustomerHistory(personId: number | null) {
  const [state, setState] = useState<HistoryState>(EMPTY);
  const inFlight = useRef<AbortController | null>(null);
  const current = useRef(personId);
  current.current = personId;
  const pagination = useRef<HistoryPagination | null>(null);
  pagination.current = state.pagination;

  const begin = () => {
    inFlight.current?.abort();
    const controller = new AbortController();
    inFlight.current = controller;
    return controller;
  };

  const load = useCallback(async (id: number | null) => {
    if (id === null) {
      inFlight.current?.abort();
      setState(EMPTY);
      return;
    }
    const { signal } = begin();
    setState((before) => ({ ...before, loading: true, error: null }));
    try {
      const page = historyPageOf(await customerGet(CUSTOMER_PATHS.history, { person_id: id, limit: PAGE }, { signal }));
      if (current.current !== id) return;
      setState({ ...EMPTY, pagination: page.pagination, items: page.items });
    } catch (error) {
      if (isCustomerCancel(error) || current.current !== id) return;
      setState((before) => ({
        ...before,
        loading: false,
        loadingMore: false,
        error: failureText(error, T.loadFailed),
      }));
    }
  }, []);

  const loadMore = useCallback(async () => {
    const id = current.current;
    const cursor = pagination.current;
    if (id === null || !cursor?.hasMore || !cursor.nextCursorTime || cursor.nextCursorId === null) return;
    const { signal } = begin();
    setState((before) => ({ ...before, loadingMore: true, error: null }));
    const params = { person_id: id, limit: PAGE, cursor_time: cursor.nextCursorTime, cursor_id: cursor.nextCursorId };
    try {
      const page = historyPageOf(await customerGet(CUSTOMER_PATHS.history, params, { signal }));
      if (current.current !== id) return;
      setState((before) => ({
        ...before,
        loadingMore: false,
        pagination: page.pagination ?? before.pagination,
        items: [...before.items, ...page.items],
      }));
    } catch (error) {
      if (isCustomerCancel(error) || current.current !== id) return;
      setState((before) => ({ ...before, loadingMore: false, error: failureText(error, T.moreFailed) }));
    }
  }, []);

  useEffect(() => {
    void load(personId);
  }, [personId, load]);
  useEffect(() => () => inFlight.current?.abort(), []);

  return { ...state, reload: () => void load(current.current), loadMore: () => void loadMore() };
}
