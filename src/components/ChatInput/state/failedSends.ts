// A refused message in the timeline: "Повторить" sends it again along the send road with its own parameters and
// client id (so its placeholder is reused and the stored message takes its place), "Удалить" drops it.
import { useCallback, useMemo } from 'react';
import { useStore } from 'react-redux';
import { toSessionKey } from '../../../api/sessionKeys';
import type { AppStore, RootState } from '../../../store';
import { discardRejectedOutboxPlaceholder } from '../../../store/chatMessagesSlice';
import { useAppDispatch } from '../../../store/hooks';
import type { BuiltPayload } from './payload';
import { sendBuiltPayload, type SendOutcome, type SendRoadDeps } from './sendRoad';

/** What a resend of a refused message sends; null when the message is not a refused send. */
export function resendOf(state: RootState, clientMessageId: string): BuiltPayload | null {
  const entry = state.chatMessages.outboxByClientMessageId[clientMessageId];
  if (!entry || entry.status !== 'failed' || !entry.request) return null;
  return { payload: entry.request, clientMessageId, preserveDraft: true, suppressFeedback: true };
}

/** Sends a refused message again; a contact requirement leaves it refused with its reason. */
export async function resendFailedMessage(
  deps: Omit<SendRoadDeps, 'stillCurrent' | 'holdForContact'>,
  clientMessageId: string,
): Promise<SendOutcome> {
  const built = resendOf(deps.getState(), clientMessageId);
  if (!built) return { ok: false };
  const chat = toSessionKey(built.payload.session_id);
  const stillCurrent = () => toSessionKey(deps.getState().chat.chatId) === chat;
  return sendBuiltPayload({ ...deps, stillCurrent, holdForContact: false }, built);
}

/** The two actions of a refused message, for the timeline's bubbles. */
export function useFailedSendActions() {
  const dispatch = useAppDispatch();
  const store = useStore() as AppStore;
  const resend = useCallback(
    async (clientMessageId: string) =>
      (await resendFailedMessage({ dispatch, getState: () => store.getState() }, clientMessageId)).ok,
    [dispatch, store],
  );
  const remove = useCallback(
    (clientMessageId: string) => void dispatch(discardRejectedOutboxPlaceholder({ clientMessageId })),
    [dispatch],
  );
  return useMemo(() => ({ resend, remove }), [resend, remove]);
}
