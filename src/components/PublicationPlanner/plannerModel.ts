// The planner's reading of publications, runs and targets, and which actions a publication offers.
import { asRecord, type AnyRecord } from '../../api/records';
import { formatScheduledAt } from '../TargetSelection/scheduleDates';
import { PLANNER_TEXTS as T } from './plannerTexts';

export type BatchAction = 'cancel' | 'send' | 'retry' | 'pause' | 'resume';
export const ACTIVE_STATUSES = ['scheduled', 'processing', 'partial_failed', 'failed', 'paused'];
const CANCELABLE = new Set(ACTIVE_STATUSES);

const count = (value: unknown) => {
  const number = Number(value);
  return Number.isFinite(number) && number > 0 ? number : 0;
};
const text = (value: unknown) => (typeof value === 'string' ? value : '');

export interface BatchView {
  id: string;
  title: string;
  named: boolean;
  autopost: boolean;
  status: string;
  time: string;
  total: number;
  sent: number;
  failed: number;
  text: string;
  lastError: string;
}

export function batchViewOf(batch: AnyRecord): BatchView {
  const id = String(batch.id ?? '');
  return {
    id,
    title: text(batch.title).trim() || T.publication(id),
    named: text(batch.title).trim() !== '',
    autopost: batch.schedule_kind === 'recurring',
    status: text(batch.status),
    time: formatScheduledAt(batch),
    total: count(batch.targets_total),
    sent: count(batch.targets_sent),
    failed: count(batch.targets_failed),
    text: text(asRecord(batch.payload)?.text),
    lastError: text(batch.last_error).trim(),
  };
}

/** Only several-chat publications and autoposts are listed. */
export function listedBatches(items: readonly AnyRecord[], hidden: ReadonlySet<string>): AnyRecord[] {
  return items.filter((item) => (item.type === 'multi' || item.type === 'autopost') && !hidden.has(String(item.id)));
}

export function actionsOf(view: BatchView): BatchAction[] {
  const processing = view.status === 'processing';
  const actions: BatchAction[] = [];
  if (!processing) actions.push('send');
  if (view.autopost && view.status !== 'paused') actions.push('pause');
  if (view.status === 'paused') actions.push('resume');
  if (!processing && (view.status === 'failed' || view.status === 'partial_failed' || view.failed > 0))
    actions.push('retry');
  if (CANCELABLE.has(view.status)) actions.push('cancel');
  return actions;
}

export interface RunView {
  id: string;
  no: string;
  status: string;
  time: string;
  sent: number;
  total: number;
}

export function runViewOf(run: AnyRecord): RunView {
  return {
    id: String(run.id ?? ''),
    no: String(run.run_no ?? ''),
    status: text(run.status),
    time: formatScheduledAt(run),
    sent: count(run.targets_sent),
    total: count(run.targets_total),
  };
}

export interface TargetView {
  id: string;
  sessionKey: string;
  status: string;
  lastError: string;
}

export function targetViewOf(target: AnyRecord): TargetView {
  return {
    id: String(target.id ?? ''),
    sessionKey: text(target.session_key),
    status: text(target.status),
    lastError: text(target.last_error).trim(),
  };
}
