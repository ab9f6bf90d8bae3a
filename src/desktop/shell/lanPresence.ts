// The shell runs the Direct LAN module's presence cycle while it is mounted (settings, ticks and the offline
// reports at page exit live there).
import { useEffect } from 'react';
import { startLanPresence } from '../lan/presence';

/** `enabled` false: not yet (the session is not known to be valid). */
export function useLanPresenceCycle(enabled = true): void {
  useEffect(() => (enabled ? startLanPresence() : undefined), [enabled]);
}
