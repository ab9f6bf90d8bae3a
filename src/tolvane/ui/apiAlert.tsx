// The alert that shows API failures (and other callers' success or warning notes). It knows nothing of the API
// client: the app root hands it a `subscribe` function that delivers alert records.
import { m } from 'framer-motion';
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { PlainButton } from './buttons';
import { CloseIcon, ErrorStatusIcon, SuccessStatusIcon, WarningStatusIcon } from './icons';
import { MotionFeatures } from './lazyMotion';
import { UI_TEXTS } from './texts';
import './apiAlert.css';

export type ApiAlertType = 'success' | 'error' | 'warning';

export interface ApiAlertRecord {
  message: string;
  /** "success", "error" or "warning" (`ApiAlertType`); anything else shows as an error. */
  type?: string;
  /** Milliseconds before it closes by itself. */
  duration?: number;
  /** The backend's error code, when there is one. */
  code?: string;
}

export type ApiAlertObserver = (alert: ApiAlertRecord) => void;

export interface ApiAlertProps {
  /** Registers the observer and answers how to unregister it. */
  subscribe: (observer: ApiAlertObserver) => () => void;
}

export const API_ALERT_DEFAULT_MS = 40_000;

function StatusIcon({ type }: { type: string }) {
  if (type === 'success') return <SuccessStatusIcon className="qz-ui-api-alert__icon" />;
  if (type === 'warning') return <WarningStatusIcon className="qz-ui-api-alert__icon" />;
  return <ErrorStatusIcon className="qz-ui-api-alert__icon" />;
}

export function ApiAlert({ subscribe }: ApiAlertProps) {
  const [shown, setShown] = useState<{ alert: ApiAlertRecord; serial: number } | null>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  const serial = useRef(0);

  useEffect(() => subscribe((alert) => setShown({ alert, serial: ++serial.current })), [subscribe]);

  // Each new alert restarts the timer.
  useEffect(() => {
    if (!shown) return;
    const duration = shown.alert.duration;
    const ms =
      typeof duration === 'number' && Number.isFinite(duration) && duration > 0 ? duration : API_ALERT_DEFAULT_MS;
    const timer = setTimeout(() => setShown(null), ms);
    return () => clearTimeout(timer);
  }, [shown]);

  useEffect(() => {
    if (!shown) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') setShown(null);
    };
    const onPointer = (event: MouseEvent) => {
      if (boxRef.current && !boxRef.current.contains(event.target as Node)) setShown(null);
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('mousedown', onPointer);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('mousedown', onPointer);
    };
  }, [shown]);

  if (typeof document === 'undefined') return null;
  const type = shown?.alert.type ?? 'error';
  return createPortal(
    shown ? (
      <MotionFeatures>
        <m.div
          key="qz-api-alert"
          ref={boxRef}
          role={type === 'error' ? 'alert' : 'status'}
          className={`qz-ui-api-alert qz-ui-api-alert--${type}`}
          initial={{ opacity: 0, y: -12 }}
          animate={{ opacity: 1, y: 0 }}
          transition={{ duration: 0.2, ease: [0.33, 1, 0.68, 1] }}
        >
          <StatusIcon type={type} />
          <p className="qz-ui-api-alert__text">{shown.alert.message}</p>
          <PlainButton className="qz-ui-api-alert__close" aria-label={UI_TEXTS.close} onClick={() => setShown(null)}>
            <CloseIcon size={18} />
          </PlainButton>
        </m.div>
      </MotionFeatures>
    ) : null,
    document.body,
  );
}
