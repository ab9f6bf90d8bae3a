// The shown duration of the current call: now minus its start, ticking once a second while active.
import { useEffect, useState } from 'react';
import { formatCallDuration } from '../../telephony';

export function useCallClock(active: boolean, startedAt: number | null): string | null {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return undefined;
    setNow(Date.now());
    const timer = setInterval(() => setNow(Date.now()), 1_000);
    return () => clearInterval(timer);
  }, [active]);
  if (!active || startedAt === null) return null;
  return formatCallDuration((now - startedAt) / 1000);
}

/** Runs the action, logging an error it throws (hold and tones report unsupported sessions so). */
export function guarded(action: () => unknown): () => void {
  return () => {
    try {
      action();
    } catch (error) {
      console.warn('[telephony]', error instanceof Error ? error.message : error);
    }
  };
}
