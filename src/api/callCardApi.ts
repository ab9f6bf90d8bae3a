// The call card of a call message: GET /api/QzCalls/calls/card?id=<call id> on the backend.
import { apiClient } from './client';
import { callCardAnswerOf, type CallCardAnswer } from './decoders/callCard';
import { resolveApiUrl } from './runtimeAccess';

export const CALL_CARD_PATH = '/api/QzCalls/calls/card';
export const CALL_CARD_TIMEOUT_MS = 6000;

/** The card of one call; rejects on failures (an answer with `success` false included) and on abort. */
export async function fetchCallCard(id: number, signal?: AbortSignal): Promise<CallCardAnswer> {
  const response = await apiClient.get(resolveApiUrl(CALL_CARD_PATH), {
    params: { id },
    timeout: CALL_CARD_TIMEOUT_MS,
    suppressErrorAlert: true,
    signal,
  });
  return callCardAnswerOf(response.data);
}
