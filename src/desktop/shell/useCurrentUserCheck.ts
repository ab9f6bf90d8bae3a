// The app root's auth check: one check at a time, a new one aborting the old.
import { useCallback, useEffect, useRef, useState } from 'react';
import { checkCurrentUser } from './session';
import { SHELL_TEXTS } from './texts';

export type AuthCheckStatus = 'checking' | 'authenticated' | 'anonymous' | 'failed';

export interface AuthCheckState {
  status: AuthCheckStatus;
  user: Record<string, unknown> | null;
  error: string | null;
}

export function useCurrentUserCheck(): AuthCheckState & { refresh: () => Promise<void> } {
  const [state, setState] = useState<AuthCheckState>({ status: 'checking', user: null, error: null });
  const running = useRef<AbortController | null>(null);

  const refresh = useCallback(async () => {
    running.current?.abort();
    const controller = new AbortController();
    running.current = controller;
    setState((former) => ({ ...former, status: 'checking', error: null }));
    try {
      const outcome = await checkCurrentUser(controller.signal);
      if (controller.signal.aborted) return;
      setState(
        outcome.registered
          ? { status: 'authenticated', user: outcome.user, error: null }
          : { status: 'anonymous', user: null, error: null },
      );
    } catch (error) {
      if (controller.signal.aborted || (error instanceof Error && error.name === 'AbortError')) return;
      setState({
        status: 'failed',
        user: null,
        error: (error instanceof Error && error.message) || SHELL_TEXTS.checkFailed,
      });
    }
  }, []);

  useEffect(() => {
    void refresh();
    return () => running.current?.abort();
  }, [refresh]);

  return { ...state, refresh };
}
