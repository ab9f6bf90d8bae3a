// What the user reads when a thread or a comment fails: the backend's sentence, our words for a failed request,
// or the Russian text of the fallback code. Machine codes never reach the screen; they go to the log.
import { requestFailureText } from '../../api/client';
import { getApiErrorCode, getApiErrorMessage, REQUEST_FAILED_TEXT } from '../../api/errors';
import { asRecord } from '../../api/records';
import { COMMENTS_TEXTS as T, LOG_PREFIX } from './texts';

export const FAILURE_CODES = {
  threadLoad: 'thread_load_failed',
  threadLoadMore: 'thread_load_more_failed',
  commentSend: 'comment_send_failed',
} as const;

export type FailureCode = (typeof FAILURE_CODES)[keyof typeof FAILURE_CODES];

const FALLBACK_TEXTS: Record<FailureCode, string> = {
  thread_load_failed: T.threadLoadFailed,
  thread_load_more_failed: T.threadLoadMoreFailed,
  comment_send_failed: T.commentSendFailed,
};

// Lower-case letters, digits and separators: a code, not a sentence.
const MACHINE_CODE = /^[a-z0-9]+(?:[_.:-][a-z0-9]+)*$/;

/** A text fit for the user, or '' for a machine code, an empty text or the generic "request failed". */
export function userWords(text: string): string {
  const trimmed = text.trim();
  return trimmed && trimmed !== REQUEST_FAILED_TEXT && !MACHINE_CODE.test(trimmed) ? trimmed : '';
}

function isTransportFailure(error: unknown): boolean {
  const record = asRecord(error);
  if (!record || record.name === 'ApiEnvelopeError') return false;
  return record.isAxiosError === true || asRecord(record.response) !== null || record.request !== undefined;
}

/** The text of a failure (thrown, or an answer's `err`) for a toast or the error block. */
export function failureText(error: unknown, code: FailureCode): string {
  const message = isTransportFailure(error) ? requestFailureText(error) : getApiErrorMessage(error, code);
  const words = userWords(message);
  if (words) return words;
  console.warn(LOG_PREFIX, code, message, getApiErrorCode(error));
  return FALLBACK_TEXTS[code];
}
