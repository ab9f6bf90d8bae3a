// The shell runs the Direct LAN module's presence cycle while it is mounted (settings, ticks and the offline
// reports at page exit live there).
import { useEffect } from 'react';
import { startLanPresence } from '../lan/presence';

export function useLanPresenceCycle(): void {
  useEffect(() => startLanPresence(), []);
}
