// Failure texts of the trace requests: the backend's own words (`err` / `message`, in the order the caller reads
// them), else our words for the failure (never the browser's).
import { requestFailureText } from '../../api/client';
import { ApiEnvelopeError } from '../../api/errors';
import { asRecord } from '../../lib/object';
import { nonBlankString } from '../../lib/values';

export type TextOrder = 'err-first' | 'message-first';

/** The refusal's body (`success` false) or the HTTP answer's body of a failure. */
function bodyOf(error: unknown) {
  if (error instanceof ApiEnvelopeError) return asRecord(error.payload) ?? {};
  return asRecord(asRecord(asRecord(error)?.response)?.data) ?? {};
}

/**
 * The backend's text; an envelope refusal without one gives `refused`; a transport failure our words for it; an
 * unexpected failure its own message, else the fallback.
 */
export function traceFailureText(
  error: unknown,
  fallback: string,
  { refused = fallback, order = 'err-first' }: { refused?: string; order?: TextOrder } = {},
): string {
  const body = bodyOf(error);
  const keys = order === 'err-first' ? [body.err, body.message] : [body.message, body.err];
  const own = keys.map(nonBlankString).find(Boolean);
  if (own) return own;
  if (error instanceof ApiEnvelopeError) return refused;
  const record = asRecord(error);
  if (record && (record.isAxiosError === true || record.response || record.request)) return requestFailureText(error);
  return (error instanceof Error && nonBlankString(error.message)) || fallback;
}

/** The answer body a refusal carried (the envelope with `success` false), else null. */
export function refusedAnswerOf(error: unknown): unknown {
  return error instanceof ApiEnvelopeError ? (error.payload ?? null) : null;
}

/** The HTTP status and body of a failed request, when it had an answer. */
export function failedResponseOf(error: unknown): { status: number | null; data: unknown } {
  const response = asRecord(asRecord(error)?.response);
  const status = Number(response?.status);
  return { status: Number.isFinite(status) ? status : null, data: response?.data ?? null };
}
