// The module's loads: the desk's init (once per mount, again after the set-up) and the client's request list.
// A late answer of a load that is gone or superseded is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { deskInitOf, deskListOf, type DeskInit, type DeskRequestSummary } from '../../api/decoders/desk';
import type { DeskApi } from './deskApi';
import { isDeskError } from './deskErrors';
import { DESK_TEXTS as T } from './deskTexts';

export const errorText = (error: unknown, fallback: string): string => (isDeskError(error) ? error.message : fallback);

export function useDeskInit(api: DeskApi) {
  const [init, setInit] = useState<DeskInit | null>(null);
  const [error, setError] = useState('');
  const alive = useRef(true);
  const reload = useCallback(async (): Promise<boolean> => {
    try {
      const answer = deskInitOf(await api.init());
      if (alive.current) setInit(answer);
      return true;
    } catch (failure) {
      if (alive.current) setError(errorText(failure, T.initFailed));
      return false;
    }
  }, [api]);
  useEffect(() => {
    alive.current = true;
    void reload();
    return () => {
      alive.current = false;
    };
  }, [reload]);
  return { init, error, reload };
}

export interface DeskListState {
  items: DeskRequestSummary[];
  open: number;
  total: number;
  loading: boolean;
  error: string;
}

const EMPTY_LIST: DeskListState = { items: [], open: 0, total: 0, loading: false, error: '' };

export function useDeskList(api: DeskApi, personId: number | null, allowed: boolean, showClosed: boolean) {
  const [list, setList] = useState<DeskListState>(EMPTY_LIST);
  const generation = useRef(0);
  const reload = useCallback(async () => {
    const mine = ++generation.current;
    if (personId === null || !allowed) {
      setList(EMPTY_LIST);
      return;
    }
    setList({ ...EMPTY_LIST, loading: true });
    try {
      const answer = deskListOf(await api.listByPerson(personId, showClosed));
      if (mine === generation.current) setList({ ...answer, loading: false, error: '' });
    } catch (failure) {
      if (mine === generation.current) setList({ ...EMPTY_LIST, error: errorText(failure, T.listFailed) });
    }
  }, [api, personId, allowed, showClosed]);
  useEffect(() => {
    void reload();
    return () => {
      generation.current += 1;
    };
  }, [reload]);
  return { list, reload };
}
