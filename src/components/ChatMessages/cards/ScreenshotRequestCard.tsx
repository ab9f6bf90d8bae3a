// The page-snapshot request card. Staff waiting for the snapshot may cancel the request; the customer may decline
// it. Sending the page itself needs the host page's snapshot, which the desktop window has no host for, so the
// customer's card offers no sending.
import { Camera } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { screenshotRequestResolve } from '../../../api/chatApi';
import type { AnyRecord } from '../../../api/records';
import { isSameSession } from '../../../api/sessionKeys';
import { setScreenshotRequest } from '../../../store/chatSlice';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import { useTimelineContext } from '../timelineContext';
import {
  askRequestStateOnce,
  currentRequestCard,
  registerRequestCard,
  subscribeRequestCards,
} from './screenshotRequests';
import { SCREENSHOT_TEXTS } from './texts';

function useIsCurrentCard(chatId: string, messageId: number): boolean {
  useEffect(() => registerRequestCard(chatId, messageId), [chatId, messageId]);
  const current = useSyncExternalStore(subscribeRequestCards, () => currentRequestCard(chatId));
  return current === messageId;
}

export function ScreenshotRequestCard({ message }: { message: AnyRecord }) {
  const { chatId, isStaff } = useTimelineContext();
  const dispatch = useAppDispatch();
  const request = useAppSelector((state) => state.chat.screenshotRequest);
  const messageId = Number(message.id) || 0;
  const current = useIsCurrentCard(chatId, messageId);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  const ref = useRef<HTMLDivElement>(null);

  useEffect(() => {
    askRequestStateOnce(chatId, (state) =>
      dispatch(setScreenshotRequest({ session: chatId, pending: state.pending, requestedBy: state.requestedBy })),
    );
  }, [chatId, dispatch]);

  const pending = current && request !== null && isSameSession(request.session, chatId);
  useEffect(() => {
    if (pending && !isStaff) ref.current?.scrollIntoView({ block: 'nearest' });
  }, [pending, isStaff]);

  const resolve = useCallback(
    async (status: 'cancelled' | 'declined') => {
      const requestedBy = request?.requestedBy ?? 0;
      dispatch(setScreenshotRequest({ session: chatId, pending: false }));
      setBusy(true);
      setError('');
      try {
        await screenshotRequestResolve({ session_id: chatId, status }, { suppressErrorAlert: true });
      } catch (failure) {
        console.warn('[DE Zavu] screenshot request resolve failed', failure instanceof Error ? failure.message : '');
        setError(status === 'cancelled' ? SCREENSHOT_TEXTS.cancelFailed : SCREENSHOT_TEXTS.declineFailed);
        dispatch(setScreenshotRequest({ session: chatId, pending: true, requestedBy }));
      } finally {
        setBusy(false);
      }
    },
    [chatId, dispatch, request],
  );

  const title =
    error || (pending ? (isStaff ? SCREENSHOT_TEXTS.waiting : SCREENSHOT_TEXTS.asked) : SCREENSHOT_TEXTS.wasAsked);
  return (
    <div
      ref={ref}
      className="qz-msg-card qz-entity-card"
      data-qz-entity="screenshot_request"
      data-pending={pending ? 'true' : 'false'}
    >
      <div className="qz-msg-card__head">
        <span className="qz-msg-card__icon">
          <Camera size={18} aria-hidden="true" />
        </span>
        <div className="qz-msg-card__main">
          <div
            className={error ? 'qz-msg-card__title qz-msg-card__title--error' : 'qz-msg-card__title'}
            role={error ? 'alert' : undefined}
          >
            {title}
          </div>
        </div>
      </div>
      {pending ? (
        <div className="qz-msg-card__actions">
          <button
            type="button"
            className="qz-msg-card__action"
            disabled={busy}
            onClick={() => void resolve(isStaff ? 'cancelled' : 'declined')}
          >
            {isStaff ? SCREENSHOT_TEXTS.cancel : SCREENSHOT_TEXTS.notNow}
          </button>
        </div>
      ) : null}
    </div>
  );
}
