// React hooks over the telephony state and the voice services.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { getVoiceDirectory, getVoicePeer } from '../api/telephonyApi';
import type { VoicePeer } from '../api/decoders/telephony';
import { clearMissedCalls, selectTelephonyTab } from './controller';
import { getTelephonyState, subscribeTelephony, type TelephonyState } from './state';

export const PEER_POLL_MS = 45_000;

export function useSoftphoneState(): TelephonyState {
  return useSyncExternalStore(subscribeTelephony, getTelephonyState, getTelephonyState);
}

export function useTelephonyNav() {
  const state = useSoftphoneState();
  return {
    enabled: state.enabled,
    online: state.registration === 'registered',
    inCall: state.call !== null,
    badge: state.missed > 0 ? String(state.missed) : null,
    paneTab: state.paneTab,
    selectTelephonyTab,
    clearMissedCalls,
  };
}

let directory: Promise<Map<number, string>> | null = null;
let directoryValue: Map<number, string> | null = null;
const EMPTY_DIRECTORY = new Map<number, string>();

export function useTelephonyDirectory(): Map<number, string> {
  const { enabled } = useSoftphoneState();
  const [value, setValue] = useState<Map<number, string>>(directoryValue ?? EMPTY_DIRECTORY);
  useEffect(() => {
    if (!enabled) return undefined;
    let live = true;
    directory ??= getVoiceDirectory().then((map) => (directoryValue = map));
    void directory.then((map) => live && setValue(map));
    return () => {
      live = false;
    };
  }, [enabled]);
  return enabled ? value : EMPTY_DIRECTORY;
}

export function useVoicePeer(personId: number | null | undefined): VoicePeer | null {
  const { enabled } = useSoftphoneState();
  const valid = enabled && typeof personId === 'number' && Number.isSafeInteger(personId) && personId > 0;
  const [peer, setPeer] = useState<VoicePeer | null>(null);
  useEffect(() => {
    setPeer(null);
    if (!valid) return undefined;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const schedule = () => {
      if (timer) clearTimeout(timer);
      timer = setTimeout(load, PEER_POLL_MS);
    };
    function load() {
      if (document.visibilityState === 'hidden') {
        schedule();
        return;
      }
      void getVoicePeer(personId as number).then((answer) => live && setPeer(answer));
      schedule();
    }
    const onVisible = () => {
      if (document.visibilityState === 'visible') load();
    };
    load();
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      live = false;
      if (timer) clearTimeout(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, [valid, personId]);
  return valid ? peer : null;
}
