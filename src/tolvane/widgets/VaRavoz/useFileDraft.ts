// One draft store per file field, shown through React state; it starts over whenever the source group or the
// draft scope changes.
import { useEffect, useRef, useState } from 'react';
import type { DraftState } from './draftFiles';
import { FileDraftStore } from './draftStore';

export interface FileDraftOptions {
  sourceGid?: unknown;
  draftScopeKey?: string;
  ttlMinutes?: number;
  onDraftStateChange?: (state: DraftState) => void;
}

export function useFileDraft({ sourceGid, draftScopeKey, ttlMinutes, onDraftStateChange }: FileDraftOptions) {
  const storeRef = useRef<FileDraftStore | null>(null);
  const [state, setState] = useState<DraftState>(() => {
    storeRef.current = new FileDraftStore({ sourceGid, draftScopeKey, ttlMinutes });
    return storeRef.current.getState();
  });
  const store = storeRef.current!;
  const listener = useRef(onDraftStateChange);
  listener.current = onDraftStateChange;
  store.ttlMinutes = ttlMinutes;

  useEffect(() => {
    store.onChange = (next) => {
      setState(next);
      listener.current?.(next);
    };
    return () => {
      store.onChange = undefined;
    };
  }, [store]);

  const gid = sourceGid === null || sourceGid === undefined ? '' : String(sourceGid);
  useEffect(() => {
    void store.loadSource(gid);
  }, [store, gid, draftScopeKey]);

  return { state, store };
}
