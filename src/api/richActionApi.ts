// The rich message action endpoint: POST /DaRarur/rich/action on the backend, without the global alert (the
// block shows the failure next to its button).
import { apiClient } from './client';
import { richActionAnswerOf, type RichActionAnswer } from './decoders/richMessage';
import type { AnyRecord } from './records';
import { resolveApiUrl } from './runtimeAccess';

export const RICH_ACTION_PATH = '/DaRarur/rich/action';

/** The decoded answer; rejects on failures, an answer with `success` false included. */
export async function postRichAction(body: AnyRecord): Promise<RichActionAnswer> {
  const response = await apiClient.post(resolveApiUrl(RICH_ACTION_PATH), body, { suppressErrorAlert: true });
  return richActionAnswerOf(response.data);
}
