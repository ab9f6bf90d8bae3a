// The QR view's status poll: at once, then every 2 s while the view is shown; the first QR image is held until
// "refresh" drops it; an authorised answer ends the poll and reports once. Answers after the end are dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { AuthState } from '../../../api/decoders/channelConnector';
import { errorText } from './stepErrors';

export const QR_POLL_MS = 2000;

export interface QrPollingOptions {
  /** Null: no connector yet, nothing polls. */
  connectorId: number | null;
  getStatus: (id: number) => Promise<AuthState>;
  getQr: (id: number) => Promise<AuthState>;
  onAuthorized: () => void;
  failText: string;
  /** What the creating answer already told (status, image). */
  initial?: AuthState;
}

export function useQrPolling({ connectorId, getStatus, getQr, onAuthorized, failText, initial }: QrPollingOptions) {
  const [status, setStatus] = useState(initial?.status ?? 'unknown');
  const [image, setImage] = useState(initial?.image ?? '');
  const [error, setError] = useState('');
  const imageRef = useRef(initial?.image ?? '');
  const readyRef = useRef(onAuthorized);
  readyRef.current = onAuthorized;

  useEffect(() => {
    if (connectorId === null) return;
    let live = true;
    let running = false;
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      window.clearInterval(timer);
      readyRef.current();
    };
    const tick = async () => {
      if (running || done) return;
      running = true;
      try {
        const [state, qr] = await Promise.all([
          getStatus(connectorId),
          imageRef.current ? Promise.resolve(null) : getQr(connectorId),
        ]);
        if (!live || done) return;
        setStatus(state.status);
        setError('');
        const found = state.image || qr?.image || '';
        if (found && !imageRef.current) {
          imageRef.current = found;
          setImage(found);
        }
        if (state.authorized || qr?.authorized) finish();
      } catch (failure) {
        if (live && !done) setError(errorText(failure, failText));
      } finally {
        running = false;
      }
    };
    const timer = window.setInterval(() => void tick(), QR_POLL_MS);
    void tick();
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [connectorId, getStatus, getQr, failText]);

  const refresh = useCallback(() => {
    imageRef.current = '';
    setImage('');
    setError('');
  }, []);

  return { status, image, error, refresh };
}
