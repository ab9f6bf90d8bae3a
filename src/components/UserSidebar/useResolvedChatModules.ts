// The side panel's module host: the server's module list resolved to loaded modules, only for the latest list.
import { useEffect, useMemo, useRef, useState } from 'react';
import { loadChatModules, type ResolvedModule } from '../../modules/registry';
import { isPlainObject } from '../../lib/object';

export type ModuleHostStatus = 'idle' | 'loading' | 'success' | 'failed';

export interface ModuleHostState {
  modules: ResolvedModule[];
  status: ModuleHostStatus;
  error: string | null;
}

export const RESOLVE_FAILED = 'Failed to resolve chat modules';

/** A serialisation with the keys sorted at every level, so equal content gives equal text. */
export function stableKey(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(stableKey).join(',')}]`;
  if (isPlainObject(value)) {
    const keys = Object.keys(value).sort();
    return `{${keys.map((key) => `${JSON.stringify(key)}:${stableKey(value[key])}`).join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

type Loader = (list: unknown[]) => Promise<ResolvedModule[]>;

const IDLE: ModuleHostState = { modules: [], status: 'idle', error: null };

export function useResolvedChatModules(
  serverList: unknown,
  enabled: boolean,
  load: Loader = loadChatModules,
): ModuleHostState {
  const entries = useMemo(() => (Array.isArray(serverList) ? serverList.filter(isPlainObject) : []), [serverList]);
  const key = stableKey(entries);
  const latest = useRef({ entries, load });
  latest.current = { entries, load };
  const [state, setState] = useState<ModuleHostState>(IDLE);

  useEffect(() => {
    if (!enabled) {
      setState(IDLE);
      return undefined;
    }
    const { entries: list, load: resolve } = latest.current;
    if (!list.length) {
      setState({ modules: [], status: 'success', error: null });
      return undefined;
    }
    let current = true;
    setState((was) => ({ ...was, status: 'loading', error: null }));
    resolve(list).then(
      (modules) => {
        if (current) setState({ modules, status: 'success', error: null });
      },
      (error: unknown) => {
        if (!current) return;
        const message = error instanceof Error && error.message ? error.message : RESOLVE_FAILED;
        setState({ modules: [], status: 'failed', error: message });
      },
    );
    // A newer list, or turning the host off, makes this answer a late one.
    return () => {
      current = false;
    };
  }, [enabled, key]);

  return state;
}
