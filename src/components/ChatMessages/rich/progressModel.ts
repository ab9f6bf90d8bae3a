// Progress, steps and log tails: what each block shows, from its fields.
import type { AnyRecord } from '../../../api/records';
import {
  clamp,
  firstAt,
  flagOf,
  numberAt,
  recordsAt,
  arrayAtPaths,
  textAt,
  textOf,
  valueAt,
  type RichBlock,
} from '../../../api/decoders/richMessage';
import { RICH_TEXTS as T } from './texts';

export type Tone = 'success' | 'warning' | 'danger' | 'info';

const TONES: ReadonlyMap<string, Tone> = new Map([
  ...['success', 'ok', 'done', 'completed'].map((word) => [word, 'success'] as const),
  ...['warning', 'warn', 'queued'].map((word) => [word, 'warning'] as const),
  ...['danger', 'error', 'failed', 'cancelled'].map((word) => [word, 'danger'] as const),
]);

export function toneOf(value: unknown): Tone {
  return TONES.get(textOf(value).trim().toLowerCase()) ?? 'info';
}

/** The first of the words that names a tone, else info. */
export function firstToneOf(...values: unknown[]): Tone {
  for (const value of values) {
    const tone = TONES.get(textOf(value).trim().toLowerCase());
    if (tone) return tone;
  }
  return 'info';
}

export interface StatusPill {
  label: string;
  tone: Tone;
}

/** `status` {label, code, tone}, or `status_label` / `status_code`; null without a label. */
export function statusPillOf(fields: AnyRecord): StatusPill | null {
  const label = textAt(fields, ['status.label', 'status.code', 'status_label', 'status_code']) || plainStatus(fields);
  if (!label) return null;
  const tone = firstToneOf(
    valueAt(fields, 'status.tone'),
    valueAt(fields, 'status.code'),
    fields.status_code,
    fields.tone,
    label,
  );
  return { label, tone };
}

function plainStatus(fields: AnyRecord): string {
  return typeof fields.status === 'string' ? fields.status.trim() : '';
}

// ---- percent -------------------------------------------------------------------------------------------------

const PERCENT_KEYS = ['percent', 'progress_percent', 'progress.percent', 'job.percent', 'job.progress_percent'];
const FRACTION_KEYS = ['progress', 'progress.value', 'job.progress'];
const CURRENT_KEYS = [
  'current',
  'done',
  'completed',
  'value',
  'progress.current',
  'progress.done',
  'progress.value',
  'job.current',
  'job.done',
];
const TOTAL_KEYS = ['total', 'max', 'progress.total', 'progress.max', 'job.total', 'job.max'];

/** The percentage (0..100) of a progress or task, or null when it has none. */
export function percentOf(fields: AnyRecord): number | null {
  const percent = numberAt(fields, PERCENT_KEYS);
  if (percent !== undefined) return clamp(percent, 0, 100);
  const progress = numberAt(fields, FRACTION_KEYS);
  if (progress !== undefined) return clamp(progress > 0 && progress < 1 ? progress * 100 : progress, 0, 100);
  const current = numberAt(fields, CURRENT_KEYS);
  const total = firstPositive(fields, TOTAL_KEYS);
  if (current !== undefined && total !== undefined) return clamp((current / total) * 100, 0, 100);
  return null;
}

function firstPositive(fields: AnyRecord, keys: readonly string[]): number | undefined {
  for (const key of keys) {
    const number = numberAt(fields, [key]);
    if (number !== undefined && number > 0) return number;
  }
  return undefined;
}

/** "~12 сек", "~5 мин", "~2 ч 5 мин", "~3 ч"; '' for none, 0 or less. */
export function etaText(value: unknown): string {
  const seconds = typeof value === 'number' ? value : Number(textOf(value).trim() || NaN);
  if (!Number.isFinite(seconds) || seconds <= 0) return '';
  if (seconds < 60) return T.etaSeconds(Math.max(1, Math.round(seconds)));
  if (seconds < 3600) return T.etaMinutes(Math.round(seconds / 60));
  let hours = Math.floor(seconds / 3600);
  let minutes = Math.round((seconds - hours * 3600) / 60);
  if (minutes === 60) {
    hours += 1;
    minutes = 0;
  }
  return minutes > 0 ? T.etaHoursMinutes(hours, minutes) : T.etaHours(hours);
}

export interface ProgressView {
  title: string;
  subtitle: string;
  status: StatusPill | null;
  percent: number | null;
  indeterminate: boolean;
  label: string;
  footer: string;
}

export function progressViewOf(block: RichBlock): ProgressView {
  const fields = block.fields;
  const percent = percentOf(fields);
  const indeterminate = fields.indeterminate === undefined ? percent === null : flagOf(fields.indeterminate);
  const rounded = percent === null ? null : Math.round(percent);
  const label = textAt(fields, ['label', 'progress_label']) || (rounded === null ? T.running : T.percent(rounded));
  const eta = etaText(firstAt(fields, ['eta_seconds', 'eta', 'estimated_seconds']));
  const updated = textAt(fields, ['updated_at']);
  return {
    title: block.title,
    subtitle: textAt(fields, ['subtitle', 'message', 'description']),
    status: statusPillOf(fields),
    percent: rounded,
    indeterminate,
    label,
    footer: [label, eta, updated].filter(Boolean).join(' · '),
  };
}

// ---- steps ---------------------------------------------------------------------------------------------------

export const MAX_STEPS = 12;

export type StepDot = 'done' | 'running' | 'failed' | 'cancelled' | 'expired' | 'skipped' | 'pending';

const STEP_STATES: ReadonlyMap<string, StepDot> = new Map([
  ...['completed', 'complete', 'done', 'success'].map((word) => [word, 'done'] as const),
  ...['running', 'processing', 'in_progress'].map((word) => [word, 'running'] as const),
  ...['failed', 'error'].map((word) => [word, 'failed'] as const),
  ...['cancelled', 'canceled'].map((word) => [word, 'cancelled'] as const),
  ['expired', 'expired'],
  ['skipped', 'skipped'],
  ...['queued', 'pending'].map((word) => [word, 'pending'] as const),
]);

export interface StepView {
  key: string;
  label: string;
  description: string;
  /** The status word shown ('' without a status). */
  word: string;
  dot: StepDot;
  percent: number | null;
  current: boolean;
}

export interface StepsView {
  title: string;
  subtitle: string;
  steps: StepView[];
}

export function stepsViewOf(block: RichBlock): StepsView | null {
  const fields = block.fields;
  const items = recordsAt(fields, ['items', 'steps', 'timeline']).slice(0, MAX_STEPS);
  if (items.length === 0) return null;
  const current = textAt(fields, ['current_step', 'currentStep']);
  const steps = items.map((item, index): StepView => {
    const key = textAt(item, ['id', 'key']) || `step_${index}`;
    const status = textAt(item, ['status', 'state']);
    const known = STEP_STATES.get(status.toLowerCase());
    const percent = numberAt(item, ['percent']);
    return {
      key,
      label: textAt(item, ['label', 'title', 'name']) || T.stepDefault(index + 1),
      description: textAt(item, ['description', 'message']),
      word: known ? T.stepWords[known] : status,
      dot: known ?? 'pending',
      percent: percent === undefined ? null : Math.round(clamp(percent, 0, 100)),
      current: current !== '' && key === current,
    };
  });
  return { title: block.title, subtitle: textAt(fields, ['subtitle']), steps };
}

// ---- log tail ------------------------------------------------------------------------------------------------

export type LogLevel = 'error' | 'warning' | 'success' | 'info';

const LOG_LEVELS: ReadonlyMap<string, LogLevel> = new Map([
  ...['error', 'fatal', 'critical'].map((word) => [word, 'error'] as const),
  ...['warn', 'warning'].map((word) => [word, 'warning'] as const),
  ...['success', 'ok'].map((word) => [word, 'success'] as const),
]);

export interface LogLine {
  meta: string;
  message: string;
  level: LogLevel;
}

export interface LogTailView {
  title: string;
  subtitle: string;
  lines: LogLine[];
}

function logLineOf(entry: unknown): LogLine {
  if (entry === null || typeof entry !== 'object' || Array.isArray(entry)) {
    return { meta: '', message: textOf(entry), level: 'info' };
  }
  const record = entry as AnyRecord;
  const level = textAt(record, ['level', 'severity']) || 'info';
  const time = textAt(record, ['timestamp', 'ts', 'time']);
  const source = textAt(record, ['source']);
  return {
    meta: [time, level, source].filter(Boolean).join(' · '),
    message: textAt(record, ['message', 'text', 'summary']),
    level: LOG_LEVELS.get(level.toLowerCase()) ?? 'info',
  };
}

export function logTailViewOf(block: RichBlock): LogTailView | null {
  const fields = block.fields;
  const entries = arrayAtPaths(fields, ['lines', 'items', 'events']);
  if (entries.length === 0) return null;
  const max = Math.round(clamp(numberAt(fields, ['max_lines', 'maxLines']) ?? 12, 1, 50));
  return {
    title: block.title,
    subtitle: textAt(fields, ['subtitle']),
    lines: entries.slice(-max).map(logLineOf),
  };
}
