// The page-snapshot request the staff ask a customer for: the `request` record of its three answers.
import { asRecord, type AnyRecord } from '../../lib/object';

export interface ScreenshotRequestState {
  pending: boolean;
  requestedBy: number;
  requestedAt: string | null;
}

export function screenshotRequestOf(answer: unknown): ScreenshotRequestState {
  const root = asRecord(answer);
  const request: AnyRecord = asRecord(root?.request) ?? asRecord(asRecord(root?.data)?.request) ?? {};
  const by = Number(request.requested_by);
  const at = request.requested_at;
  return {
    pending: request.pending === true,
    requestedBy: Number.isFinite(by) ? by : 0,
    requestedAt: at === undefined || at === null || at === '' ? null : String(at),
  };
}
