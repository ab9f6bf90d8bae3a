// The open request: its load, the change wrapper (busy flag, notices, revision conflicts reload the request),
// the hand-over to the task board, the discussion thread and the history.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  deskAnswerRequestOf,
  deskHistoryOf,
  deskThreadOf,
  type DeskHistoryItem,
  type DeskRequest,
} from '../../api/decoders/desk';
import type { AnyRecord } from '../../lib/object';
import type { DeskApi } from './deskApi';
import { isDeskError } from './deskErrors';
import { DESK_TEXTS as T } from './deskTexts';
import { errorText } from './useDeskData';

export interface DeskNotices {
  success: string;
  error: string;
}

export interface DeskRequestHandle {
  request: DeskRequest | null;
  loadError: string;
  busy: boolean;
  teamNote: string;
  setTeamNote: (value: string) => void;
  history: DeskHistoryItem[] | null;
  change: (run: (request: DeskRequest) => Promise<AnyRecord>, success: string) => Promise<boolean>;
  route: () => Promise<void>;
  openThread: () => Promise<string>;
  showHistory: () => Promise<void>;
}

export function useDeskRequest(
  api: DeskApi,
  requestId: number,
  setNotices: (notices: DeskNotices) => void,
): DeskRequestHandle {
  const [request, setRequest] = useState<DeskRequest | null>(null);
  const [loadError, setLoadError] = useState('');
  const [busy, setBusy] = useState(false);
  const [teamNote, setTeamNote] = useState('');
  const [history, setHistory] = useState<DeskHistoryItem[] | null>(null);
  const current = useRef(requestId);
  current.current = requestId;

  const show = useCallback((next: DeskRequest | null, forId: number) => {
    if (!next || forId !== current.current) return;
    setRequest(next);
    setTeamNote(next.internalNote);
  }, []);

  const load = useCallback(
    async (forId: number) => {
      try {
        show(deskAnswerRequestOf(await api.view(forId)), forId);
      } catch (failure) {
        if (forId === current.current) setLoadError(errorText(failure, T.openFailed));
      }
    },
    [api, show],
  );

  useEffect(() => {
    setRequest(null);
    setLoadError('');
    setHistory(null);
    setBusy(false);
    void load(requestId);
  }, [load, requestId]);

  const change = useCallback(
    async (run: (request: DeskRequest) => Promise<AnyRecord>, success: string) => {
      if (!request || busy) return false;
      const forId = request.id;
      setBusy(true);
      setNotices({ success: '', error: '' });
      try {
        show(deskAnswerRequestOf(await run(request)), forId);
        setHistory(null);
        setNotices({ success, error: '' });
        return true;
      } catch (failure) {
        if (isDeskError(failure) && failure.code === 'request_revision_conflict') await load(forId);
        setNotices({ success: '', error: errorText(failure, T.saveFailed) });
        return false;
      } finally {
        setBusy(false);
      }
    },
    [busy, load, request, setNotices, show],
  );

  const route = useCallback(async () => {
    if (!request || busy) return;
    const forId = request.id;
    setBusy(true);
    setNotices({ success: '', error: '' });
    try {
      const next = deskAnswerRequestOf(await api.route(forId));
      show(next, forId);
      if (next && next.workItems.length > 0) setNotices({ success: T.routed, error: '' });
      else setNotices({ success: '', error: T.routeEmpty });
    } catch (failure) {
      setNotices({ success: '', error: errorText(failure, T.routeFailed) });
    } finally {
      setBusy(false);
    }
  }, [api, busy, request, setNotices, show]);

  const openThread = useCallback(async () => {
    if (!request || busy) return '';
    setBusy(true);
    try {
      return deskThreadOf(await api.openThread(request.id)).sessionKey;
    } catch (failure) {
      setNotices({ success: '', error: errorText(failure, T.threadFailed) });
      return '';
    } finally {
      setBusy(false);
    }
  }, [api, busy, request, setNotices]);

  const showHistory = useCallback(async () => {
    if (!request) return;
    const forId = request.id;
    try {
      const items = deskHistoryOf(await api.timeline(forId));
      if (forId === current.current) setHistory(items);
    } catch {
      if (forId === current.current) setHistory([]);
    }
  }, [api, request]);

  return { request, loadError, busy, teamNote, setTeamNote, history, change, route, openThread, showHistory };
}
