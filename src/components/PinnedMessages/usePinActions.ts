// Unpinning from the bar: one pin or all of them, one operation at a time. A success projects the change into the
// store at once, merges the answer and reloads the list; a failure is a toast and changes nothing.
import { useCallback, useState } from 'react';
import { messageUnpin, messageUnpinAll } from '../../api/chatApi';
import { pinsPayloadOf, type PinnedMessage } from '../../api/decoders/pinnedMessages';
import { backendErrorText } from '../../api/errors';
import type { AnyRecord } from '../../api/records';
import { useAppDispatch, useAppSelector } from '../../store/hooks';
import { wsEventReceived } from '../../store/wsActions';
import { toast } from '../../tolvane/ui';
import { canPinMessagesOf } from './pinRights';
import { pinKey } from './pinsModel';
import { PINS_TEXTS } from './pinsTexts';
import type { MergeRequest } from './usePinsState';

const QUIET = { suppressErrorAlert: true };
export const ALL_PINS = 'all';

/** The local frame of an unpin or a clear: the answer's payload with the chat's fields and the pin named. */
export function unpinFrameOf(
  type: 'chat_message_unpinned' | 'chat_message_pins_cleared',
  answer: unknown,
  sessionId: string,
  pin: PinnedMessage | null,
): AnyRecord {
  const payload = pinsPayloadOf(answer);
  const message: AnyRecord = { ...payload, type, session_id: sessionId, session_key: sessionId };
  const sessionPk = pin?.sessionPk ?? payload.session_pk;
  if (sessionPk !== undefined) message.session_pk = sessionPk;
  if (pin) {
    const given = payload.pin && typeof payload.pin === 'object' ? (payload.pin as AnyRecord) : {};
    message.pin = {
      ...pin.raw,
      ...given,
      message_id: pin.messageId,
      ...(pin.pinId > 0 ? { pin_id: pin.pinId, id: pin.pinId } : {}),
      session_id: sessionId,
      session_key: sessionId,
    };
  }
  return { type, message, local_projection: true };
}

export function usePinActions(sessionId: string, merge: (request: MergeRequest) => void, reload: () => Promise<void>) {
  const dispatch = useAppDispatch();
  const canUnpin = useAppSelector((state) => Boolean(sessionId) && canPinMessagesOf(state.chatAcl));
  const [busy, setBusy] = useState<string | null>(null);

  const unpin = useCallback(
    async (pin: PinnedMessage) => {
      if (busy || !canUnpin) return;
      setBusy(pinKey(pin));
      try {
        const body: AnyRecord = { session_id: sessionId };
        if (pin.pinId > 0) body.pin_id = pin.pinId;
        if (pin.messageId > 0) body.message_id = pin.messageId;
        const answer = await messageUnpin(body, QUIET);
        const frame = unpinFrameOf('chat_message_unpinned', answer, sessionId, pin);
        dispatch(wsEventReceived(frame as { type: string }));
        merge({ payload: answer, action: 'unpin', concerned: pin });
        toast.success(PINS_TEXTS.unpinned);
        void reload();
      } catch (error) {
        toast.error(backendErrorText(error, PINS_TEXTS.unpinFailed));
      } finally {
        setBusy(null);
      }
    },
    [busy, canUnpin, dispatch, merge, reload, sessionId],
  );

  const unpinAll = useCallback(async () => {
    if (busy || !canUnpin) return;
    setBusy(ALL_PINS);
    try {
      const answer = await messageUnpinAll({ session_id: sessionId }, QUIET);
      dispatch(wsEventReceived(unpinFrameOf('chat_message_pins_cleared', answer, sessionId, null) as { type: string }));
      merge({ payload: answer, action: 'clear', concerned: null });
      toast.success(PINS_TEXTS.allUnpinned);
      void reload();
    } catch (error) {
      toast.error(backendErrorText(error, PINS_TEXTS.unpinAllFailed));
    } finally {
      setBusy(null);
    }
  }, [busy, canUnpin, dispatch, merge, reload, sessionId]);

  return { canUnpin, busy, unpin, unpinAll };
}
