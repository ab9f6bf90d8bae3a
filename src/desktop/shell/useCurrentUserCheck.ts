// The app root's auth check: one check at a time, a new one aborting the old. A failed check is retried by
// itself, after 1, 2, 4 and then every 8 seconds, and at once when the network comes back (`online`); these
// quiet retries keep the failure on screen until an answer replaces it. An address that answers with something
// other than the API is not retried by the clock: only `online` or the user tries it again.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { rememberServerProblem, serverAddressOf, type ServerProblem } from '../profiles/serverProblem';
import { checkCurrentUser, CurrentUserCheckError } from './session';
import { SHELL_TEXTS } from './texts';

export type AuthCheckStatus = 'checking' | 'authenticated' | 'anonymous' | 'failed';

export interface AuthCheckState {
  status: AuthCheckStatus;
  user: Record<string, unknown> | null;
  error: string | null;
  /** Set when the address itself is the likely cause; the screen then shows its own text, not `error`. */
  problem: ServerProblem | null;
}

export const RETRY_DELAYS_MS = [1_000, 2_000, 4_000, 8_000] as const;

export function retryDelay(attempt: number): number {
  return RETRY_DELAYS_MS[Math.min(attempt, RETRY_DELAYS_MS.length - 1)];
}

function problemOf(error: unknown): ServerProblem | null {
  if (!(error instanceof CurrentUserCheckError) || !error.problem) return null;
  return { kind: error.problem, address: serverAddressOf(getChatRuntime().apiBaseUrl) };
}

export function useCurrentUserCheck(): AuthCheckState & { refresh: () => Promise<void> } {
  const [state, setState] = useState<AuthCheckState>({ status: 'checking', user: null, error: null, problem: null });
  const running = useRef<AbortController | null>(null);
  const retryTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const attempts = useRef(0);
  const status = useRef<AuthCheckStatus>('checking');
  const check = useRef<(quiet: boolean) => Promise<void>>(async () => undefined);

  const stopRetry = () => {
    if (retryTimer.current !== null) clearTimeout(retryTimer.current);
    retryTimer.current = null;
  };

  const settle = (next: AuthCheckState) => {
    status.current = next.status;
    setState(next);
  };

  check.current = async (quiet: boolean) => {
    stopRetry();
    running.current?.abort();
    const controller = new AbortController();
    running.current = controller;
    if (!quiet) {
      attempts.current = 0;
      status.current = 'checking';
      setState((former) => ({ ...former, status: 'checking', error: null, problem: null }));
    }
    try {
      const outcome = await checkCurrentUser(controller.signal);
      if (controller.signal.aborted) return;
      attempts.current = 0;
      rememberServerProblem(getChatRuntime().profileId, null);
      settle(
        outcome.registered
          ? { status: 'authenticated', user: outcome.user, error: null, problem: null }
          : { status: 'anonymous', user: null, error: null, problem: null },
      );
    } catch (error) {
      if (controller.signal.aborted || (error instanceof Error && error.name === 'AbortError')) return;
      const problem = problemOf(error);
      const text = (error instanceof Error && error.message) || SHELL_TEXTS.checkFailed;
      if (problem) {
        console.warn(SHELL_TEXTS.checkFailedLog, text);
        rememberServerProblem(getChatRuntime().profileId, problem);
      }
      settle({ status: 'failed', user: null, error: text, problem });
      if (problem?.kind !== 'notServer') {
        const delay = retryDelay(attempts.current);
        attempts.current += 1;
        retryTimer.current = setTimeout(() => void check.current(true), delay);
      }
    }
  };

  const refresh = useCallback(() => check.current(false), []);

  useEffect(() => {
    void check.current(false);
    const onOnline = () => {
      if (status.current === 'failed' || status.current === 'checking') void check.current(true);
    };
    window.addEventListener('online', onOnline);
    return () => {
      window.removeEventListener('online', onOnline);
      stopRetry();
      running.current?.abort();
    };
  }, []);

  return { ...state, refresh };
}
