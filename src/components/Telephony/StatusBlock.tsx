// The connection status of the user's number, with connect/retry/disconnect and the sound notices.
import { useEffect, useState } from 'react';
import { autoConnectSoftphone, disconnectSoftphone, unlockSoftphoneAudio, type TelephonyState } from '../../telephony';
import { cn } from '../../tolvane/ui';
import { connectionStatus, isWaiting } from './model';
import { TEL_TEXTS } from './texts';

export const SLOW_CONNECT_MS = 12_000;

function useSlowFlag(waiting: boolean, registration: string, busy: boolean): boolean {
  const [slow, setSlow] = useState(false);
  useEffect(() => {
    setSlow(false);
    if (!waiting) return undefined;
    const timer = setTimeout(() => setSlow(true), SLOW_CONNECT_MS);
    return () => clearTimeout(timer);
  }, [waiting, registration, busy]);
  return slow;
}

export function StatusBlock({ state }: { state: TelephonyState }) {
  const t = TEL_TEXTS.connection;
  const waiting = isWaiting(state.registration, state.busy);
  const slow = useSlowFlag(waiting, state.registration, state.busy);
  const status = connectionStatus(state.registration, state.busy, state.registrationMessage, slow);
  const canRetry = status.retry && (state.serverManaged || state.remember) && !state.call;
  const retryLabel = state.registration === 'off' || state.registration === 'stopped' ? t.connect : t.retry;
  return (
    <div className={cn('qz-tel-status', `qz-tel-status--${status.tone}`)}>
      <div className="qz-tel-status__text" role="status" aria-live="polite" aria-atomic="true">
        <span className="qz-tel-status__dot" aria-hidden="true" />
        <span className="qz-tel-status__label">
          {state.extension ? `${t.number}${state.extension} · ` : ''}
          {status.label}
        </span>
        <span className="qz-tel-status__detail">{status.detail}</span>
      </div>
      <div className="qz-tel-status__actions">
        {canRetry ? (
          <button type="button" className="qz-tel-link" onClick={() => void autoConnectSoftphone()}>
            {retryLabel}
          </button>
        ) : state.registration === 'registered' || waiting ? (
          <button type="button" className="qz-tel-link" title={t.disconnectTitle} onClick={disconnectSoftphone}>
            {t.disconnect}
          </button>
        ) : null}
        {state.autoplayBlocked || state.ringtoneBlocked ? (
          <button type="button" className="qz-tel-notice" onClick={() => void unlockSoftphoneAudio()}>
            {state.autoplayBlocked ? t.unlockVoice : t.unlockRing}
          </button>
        ) : null}
      </div>
    </div>
  );
}
