// How a forward went, from its answer: refused, done, partly done (some targets failed) or failed for every target.
// `failed` counts the targets that did not get the messages, so as many failures as targets is a failure, not a
// partial success.
import { asRecord } from '../../api/records';
import { nonBlankString } from '../../lib/values';

export type ForwardOutcome =
  { kind: 'done' } | { kind: 'partial'; failed: number } | { kind: 'failed'; text?: string; failed?: number };

export function forwardOutcomeOf(answer: unknown, targetCount: number): ForwardOutcome {
  const record = asRecord(answer);
  const text = nonBlankString(record?.err) ?? nonBlankString(record?.message);
  if (!record || record.success === false) return text ? { kind: 'failed', text } : { kind: 'failed' };
  const data = asRecord(record.data) ?? record;
  const failed = Number(data.failed);
  if (!Number.isFinite(failed) || failed <= 0) return { kind: 'done' };
  if (failed >= Math.max(1, targetCount)) return text ? { kind: 'failed', text, failed } : { kind: 'failed', failed };
  return { kind: 'partial', failed };
}
