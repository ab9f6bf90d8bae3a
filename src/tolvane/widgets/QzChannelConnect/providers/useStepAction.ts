// A step's one running action: busy while it runs, its failure in the notice, nothing after the step is gone.
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorText } from '../stepErrors';

export function useStepAction() {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);
  const run = useCallback(async <T>(work: () => Promise<T>, failText: string): Promise<T | undefined> => {
    setBusy(true);
    setError('');
    try {
      const value = await work();
      return live.current ? value : undefined;
    } catch (failure) {
      if (live.current) setError(errorText(failure, failText));
      return undefined;
    } finally {
      if (live.current) setBusy(false);
    }
  }, []);
  return { busy, error, setError, run, live };
}

/** The name typed, else the provider's title. */
export const titleOr = (name: string, fallback: string) => name.trim() || fallback;
