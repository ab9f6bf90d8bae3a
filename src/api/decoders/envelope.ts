// The answer envelope: `success`, the payload under `data` (or the answer itself), and a failure's `err` and code.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstNonBlankString, firstString } from '../../lib/values';

/** The answer's payload: its `data` record, else the answer itself ({} for a non-record). */
export function payloadOf(answer: unknown): AnyRecord {
  const root = asRecord(answer) ?? {};
  return asRecord(root.data) ?? root;
}

/** A failed answer's code as given: `err_code`, else `code`. */
export function answerCodeOf(answer: AnyRecord): unknown {
  return answer.err_code ?? answer.code;
}

/** A failed answer's text: the first non-blank of `err`, `error` and `message`, trimmed. */
export function answerErrorTextOf(answer: AnyRecord): string | undefined {
  return firstString(answer.err, answer.error, answer.message);
}

/** `answerErrorTextOf` with the text as given: the sign-in forms show it untrimmed. */
export function answerErrorTextAsGivenOf(answer: AnyRecord): string | undefined {
  return firstNonBlankString(answer.err, answer.error, answer.message);
}

/** Whether a delete answer says it was done: the plain text "ok", `success` true or "ok", or `status` "ok". */
export function isAcceptedAnswer(answer: unknown): boolean {
  if (typeof answer === 'string') return answer.trim().toLowerCase() === 'ok';
  const record = asRecord(answer);
  return record?.success === true || record?.success === 'ok' || record?.status === 'ok';
}

/** A field the answer carries at its top, else in its `data` record. */
export function answerFieldOf(answer: AnyRecord, key: string): unknown {
  return answer[key] ?? asRecord(answer.data)?.[key];
}

/** A list answer's entries as given: `data`, else `items`. */
export function answerEntriesOf(answer: AnyRecord): unknown {
  return answer.data ?? answer.items;
}
