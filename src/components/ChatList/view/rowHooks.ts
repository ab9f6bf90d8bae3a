// What re-renders a row besides its props: remembered chat names and the clock of a running time.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { preferredChatNamesVersion, subscribePreferredChatNames } from '../../../api/sessionKeys';

export function useChatNamesVersion(): number {
  return useSyncExternalStore(subscribePreferredChatNames, preferredChatNamesVersion);
}

/** Re-renders every 30 s while the row shows a running time (assistant countdown, waiting mark). */
export function useMinuteTick(enabled: boolean): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!enabled) return undefined;
    // A recycled slot's clock may have stood still since it was made: it starts from the current time.
    setNow((last) => (Date.now() - last > 1_000 ? Date.now() : last));
    const timer = setInterval(() => setNow(Date.now()), 30_000);
    return () => clearInterval(timer);
  }, [enabled]);
  return now;
}
