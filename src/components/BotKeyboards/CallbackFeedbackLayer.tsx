// A bot's answers to callback buttons: the current notice as a toast bubble for 2.8 s, the current alert as a
// modal card whose button may open the answer's link.
import { useEffect, useRef } from 'react';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { callbackAlertClosed, callbackToastDismissed } from '../../store/callbackAckSlice';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { KEYBOARD_TEXTS as T } from './texts';
import './keyboards.css';

export const CALLBACK_TOAST_MS = 2800;

function CallbackToast() {
  const dispatch = useAppDispatch();
  const toast = useAppSelector((state) => state.callbackAck.currentToast);
  const id = toast?.id;
  useEffect(() => {
    if (!id) return undefined;
    const timer = setTimeout(() => dispatch(callbackToastDismissed(id)), CALLBACK_TOAST_MS);
    return () => clearTimeout(timer);
  }, [dispatch, id]);
  return (
    <div aria-live="polite" aria-atomic="true" className="qz-cb-live">
      {toast?.text ? (
        <div className="qz-cb-toast" data-qzchat-target="callback-toast" data-toast-id={toast.id}>
          {toast.text}
        </div>
      ) : null}
    </div>
  );
}

function CallbackAlert() {
  const dispatch = useAppDispatch();
  const alert = useAppSelector((state) => state.callbackAck.currentAlert);
  const button = useRef<HTMLButtonElement>(null);
  const id = alert?.id;
  useEffect(() => {
    if (!id) return undefined;
    const frame = requestAnimationFrame(() => button.current?.focus({ preventScroll: true }));
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') dispatch(callbackAlertClosed());
    };
    window.addEventListener('keydown', onKey);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener('keydown', onKey);
    };
  }, [dispatch, id]);
  if (!alert) return null;
  const link = alert.kind === 'url' && alert.url ? alert.url : '';
  return (
    <div
      className="qz-cb-alert__overlay"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) dispatch(callbackAlertClosed());
      }}
    >
      <div className="qz-cb-alert" role="alertdialog" aria-modal="true" aria-label={T.alertLabel}>
        <p className="qz-cb-alert__text">{alert.text}</p>
        <div className="qz-cb-alert__actions">
          <button
            ref={button}
            type="button"
            className="qz-kb__button qz-kb__button--primary qz-cb-alert__button"
            onClick={() => {
              // Only a web address, resolved against the page, leaves the application.
              if (link) openSafeLink(link, { schemes: WEB_LINK_SCHEMES });
              dispatch(callbackAlertClosed());
            }}
          >
            {link ? T.alertOpen : T.alertOk}
          </button>
        </div>
      </div>
    </div>
  );
}

export function CallbackFeedbackLayer() {
  return (
    <>
      <CallbackToast />
      <CallbackAlert />
    </>
  );
}
