// Readers of the session capabilities answer (`session/capabilities`) beyond what the permissions slice keeps.
import { asRecord } from '../../lib/object';

/** The compose mode the answer gives: under `data.compose`, else under its own `compose`. */
export function composeModeOf(answer: unknown): unknown {
  const root = asRecord(answer);
  return asRecord(asRecord(root?.data)?.compose)?.mode ?? asRecord(root?.compose)?.mode;
}
