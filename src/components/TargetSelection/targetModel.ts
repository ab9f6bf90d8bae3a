// The chat list's target picker as data: the two selections (forwarding messages, publishing one scheduled message
// into many chats), how the events that start them are read, the title, and the batch request and its dry run.
import { asRecord, type AnyRecord } from '../../api/records';
import { nonBlankString, scalarText } from '../../lib/values';
import { formatScheduledAt } from './scheduleDates';
import { TARGET_TEXTS as T } from './targetTexts';

export interface ForwardSelection {
  active: boolean;
  sourceSessionId: string;
  sourceMessageIds: number[];
  selectedSessionIds: string[];
  preview: string;
}

export interface BatchSelection {
  active: boolean;
  requestId: string;
  payload: AnyRecord | null;
  scheduledAt: string;
  timezone: string;
  selectedSessionIds: string[];
  preview: string;
}

export const NO_FORWARD: ForwardSelection = {
  active: false,
  sourceSessionId: '',
  sourceMessageIds: [],
  selectedSessionIds: [],
  preview: '',
};

export const NO_BATCH: BatchSelection = {
  active: false,
  requestId: '',
  payload: null,
  scheduledAt: '',
  timezone: '',
  selectedSessionIds: [],
  preview: '',
};

/** A forward request: the positive message ids (numbers); null when none is left. */
export function forwardStartOf(detail: unknown, activeChatId: string): ForwardSelection | null {
  const record = asRecord(detail) ?? {};
  const given = Array.isArray(record.source_message_ids) ? record.source_message_ids : [];
  const ids = given
    .map((value) => (typeof value === 'number' || typeof value === 'string' ? Number(value) : NaN))
    .filter((id) => Number.isFinite(id) && id > 0);
  if (!ids.length) return null;
  return {
    active: true,
    sourceSessionId: scalarText(record.source_session_id) || activeChatId,
    sourceMessageIds: [...new Set(ids)],
    selectedSessionIds: [],
    preview: nonBlankString(record.preview) ?? T.message,
  };
}

/** A batch publication request; null without a payload record, a time or a request id. */
export function batchStartOf(detail: unknown): BatchSelection | null {
  const record = asRecord(detail) ?? {};
  const payload = asRecord(record.payload);
  const scheduledAt = scalarText(record.scheduled_at);
  const requestId = scalarText(record.request_id);
  if (!payload || !scheduledAt || !requestId) return null;
  return {
    active: true,
    requestId,
    payload,
    scheduledAt,
    timezone: scalarText(record.timezone),
    selectedSessionIds: [],
    preview: nonBlankString(record.preview) ?? nonBlankString(payload.text) ?? T.message,
  };
}

export function toggledTargets(selected: readonly string[], key: string): string[] {
  if (!key) return [...selected];
  return selected.includes(key) ? selected.filter((entry) => entry !== key) : [...selected, key];
}

export function selectionTitleOf(forward: ForwardSelection, batch: BatchSelection): string {
  if (batch.active) return T.batchTitle;
  return forward.sourceMessageIds.length > 1 ? T.forwardMany : T.forwardOne;
}

export function scheduledSelectionDateOf(batch: BatchSelection): string {
  return batch.active ? formatScheduledAt({ scheduled_at_local: batch.scheduledAt }) : '';
}

/** The batch request: the payload without its chat, for the chosen targets, once at the given time; null if incomplete. */
export function batchRequestOf(batch: BatchSelection): AnyRecord | null {
  if (!batch.active || !batch.payload || !batch.scheduledAt || !batch.selectedSessionIds.length) return null;
  const { session_id: _chat, ...rest } = batch.payload;
  return {
    ...rest,
    type: 'multi',
    target_session_ids: [...batch.selectedSessionIds],
    scheduled_at: batch.scheduledAt,
    timezone: batch.timezone,
    schedule_kind: 'once',
  };
}

export interface DryRunVerdict {
  /** A refusal's text; absent when the batch can be created. */
  refusal?: string;
  total: number;
  valid: number;
  invalid: number;
  warnings: number;
  needsConfirmation: boolean;
}

function count(value: unknown, fallback: number): number {
  const number = Number(value);
  return value !== undefined && value !== null && value !== '' && Number.isFinite(number) ? number : fallback;
}

/** What a dry run says: refused (with its text), or the summary and whether the user must confirm. */
export function dryRunVerdictOf(answer: unknown, targets: number): DryRunVerdict {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? asRecord(answer);
  const summary = asRecord(data?.summary) ?? {};
  const verdict: DryRunVerdict = {
    total: count(summary.total, targets),
    valid: count(summary.valid, targets),
    invalid: count(summary.invalid, 0),
    warnings: count(summary.warnings, 0),
    needsConfirmation: false,
  };
  if (!data || data.can_create === false) {
    verdict.refusal = nonBlankString(root.message) ?? nonBlankString(root.err) ?? T.noTargets;
    return verdict;
  }
  verdict.needsConfirmation = data.requires_confirmation === true || verdict.invalid > 0 || verdict.warnings > 0;
  return verdict;
}
