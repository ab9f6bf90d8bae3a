// The help-desk records as the page reads them from answers of /api/DiZiri (camelCase keys).
import { asRecord, type AnyRecord } from '../../lib/object';

const text = (value: unknown): string => (typeof value === 'string' ? value : '');
const textOf = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
const numberOf = (value: unknown, fallback = 0): number => {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value))) return Number(value);
  return fallback;
};
const nullableNumber = (value: unknown): number | null => {
  if (value === null || value === undefined || value === '') return null;
  const found = numberOf(value, Number.NaN);
  return Number.isNaN(found) ? null : found;
};
const records = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.map(asRecord).filter((item): item is AnyRecord => !!item) : [];
const flag = (value: unknown): boolean => value === true || value === 1 || value === '1' || value === 'true';

export interface DeskSla {
  stopped: boolean;
  finishedLate: boolean;
  breached: boolean;
  remainingMinutes: number | null;
  resolutionDueAt: string;
}

export interface DeskCategory {
  code: string;
  title: string;
  enabled: boolean;
  sla: { firstResponseMinutes: number; resolutionMinutes: number } | null;
}

export interface DeskInit {
  allowed: boolean;
  needsSetup: boolean;
  reason: string;
  userId: number;
  assignees: { id: number; label: string }[];
  defaultAssigneeId: number;
  categories: DeskCategory[];
  manualTargets: { projectName: string; columns: { columnId: number; label: string }[] }[];
}

export interface DeskRequestSummary {
  id: number;
  ref: string;
  subject: string;
  state: string;
  priority: string;
  category: { title: string; requiresResolutionNote: boolean };
  sla: DeskSla | null;
}

export interface DeskWorkItem {
  taskId: number;
  projectName: string;
  columnName: string;
  missing: boolean;
  closed: boolean;
}

export interface DeskRequest extends DeskRequestSummary {
  revision: number;
  nextStates: string[];
  body: string;
  openedAt: string;
  clientName: string;
  assigneeUserId: number;
  internalNote: string;
  resolutionNote: string;
  workDone: boolean;
  workItems: DeskWorkItem[];
}

export interface DeskHistoryItem {
  id: string;
  type: string;
  title: string;
  summary: string;
  at: string;
  actor: string;
}

export interface DeskSetupStatus {
  me: { id: number; label: string } | null;
  defaultAssignee: { id: number; label: string } | null;
  workMode: string;
  workProjectName: string;
  taskBoard: boolean;
  accessMode: string;
  scheduleMode: string;
  kinds: string[];
  page: string;
}

export function deskSlaOf(value: unknown): DeskSla | null {
  const sla = asRecord(value);
  if (!sla) return null;
  return {
    stopped: flag(sla.stopped),
    finishedLate: flag(sla.finishedLate),
    breached: flag(sla.breached),
    remainingMinutes: nullableNumber(sla.remainingMinutes),
    resolutionDueAt: text(sla.resolutionDueAt),
  };
}

function categoryOf(value: unknown): DeskCategory {
  const category = asRecord(value) ?? {};
  const sla = asRecord(category.sla);
  return {
    code: textOf(category.code),
    title: text(category.title),
    enabled: category.enabled === undefined ? true : flag(category.enabled),
    sla: sla
      ? { firstResponseMinutes: numberOf(sla.firstResponseMinutes), resolutionMinutes: numberOf(sla.resolutionMinutes) }
      : null,
  };
}

function personOf(value: unknown): { id: number; label: string } | null {
  const person = asRecord(value);
  if (!person) return null;
  const id = numberOf(person.id);
  return id > 0 ? { id, label: text(person.label) } : null;
}

export function deskInitOf(value: unknown): DeskInit {
  const init = asRecord(value) ?? {};
  return {
    allowed: flag(init.allowed),
    needsSetup: flag(init.needsSetup),
    reason: text(init.reason),
    userId: numberOf(init.userId),
    assignees: records(init.assignees).flatMap((item) => personOf(item) ?? []),
    defaultAssigneeId: numberOf(init.defaultAssigneeId),
    categories: records(init.categories).map(categoryOf),
    manualTargets: records(init.manualTargets).map((target) => ({
      projectName: text(target.projectName),
      columns: records(target.columns)
        .map((column) => ({ columnId: numberOf(column.columnId), label: text(column.label) }))
        .filter((column) => column.columnId > 0),
    })),
  };
}

export function deskSummaryOf(value: unknown): DeskRequestSummary | null {
  const item = asRecord(value);
  if (!item) return null;
  const id = numberOf(item.id);
  if (id <= 0) return null;
  const category = asRecord(item.category) ?? {};
  return {
    id,
    ref: textOf(item.ref),
    subject: text(item.subject),
    state: text(item.state),
    priority: text(item.priority),
    category: { title: text(category.title), requiresResolutionNote: flag(category.requiresResolutionNote) },
    sla: deskSlaOf(item.sla),
  };
}

export function deskListOf(value: unknown): { items: DeskRequestSummary[]; open: number; total: number } {
  const payload = asRecord(value) ?? {};
  const counts = asRecord(payload.counts) ?? {};
  const items = records(payload.items).flatMap((item) => deskSummaryOf(item) ?? []);
  return { items, open: numberOf(counts.open), total: numberOf(counts.total) };
}

export function deskRequestOf(value: unknown): DeskRequest | null {
  const summary = deskSummaryOf(value);
  const item = asRecord(value);
  if (!summary || !item) return null;
  return {
    ...summary,
    revision: numberOf(item.revision),
    nextStates: (Array.isArray(item.nextStates) ? item.nextStates : []).filter(
      (state): state is string => typeof state === 'string' && state !== '',
    ),
    body: text(item.body),
    openedAt: text(item.openedAt),
    clientName: text(asRecord(item.client)?.name),
    assigneeUserId: numberOf(item.assigneeUserId),
    internalNote: text(item.internalNote),
    resolutionNote: text(item.resolutionNote),
    workDone: flag(item.workDone),
    workItems: records(item.workItems).map((work) => ({
      taskId: numberOf(work.taskId),
      projectName: text(work.projectName),
      columnName: text(work.columnName),
      missing: flag(work.missing),
      closed: flag(work.closed),
    })),
  };
}

/** The request an answer carries: the payload's `request`, else the payload itself. */
export function deskAnswerRequestOf(payload: unknown): DeskRequest | null {
  const record = asRecord(payload) ?? {};
  return deskRequestOf(record.request ?? null);
}

export function deskHistoryOf(payload: unknown): DeskHistoryItem[] {
  return records(asRecord(payload)?.items).map((item, index) => ({
    id: textOf(item.id) || String(index),
    type: text(item.type),
    title: text(item.title),
    summary: text(item.summary),
    at: text(item.at),
    actor: text(item.actor),
  }));
}

export function deskSetupStatusOf(payload: unknown): DeskSetupStatus {
  const setup = asRecord(asRecord(payload)?.setup) ?? {};
  const work = asRecord(setup.work) ?? {};
  return {
    me: personOf(setup.me),
    defaultAssignee: personOf(setup.defaultAssignee),
    workMode: text(work.mode),
    workProjectName: text(work.projectName),
    taskBoard: flag(setup.taskBoard),
    accessMode: text(setup.accessMode),
    scheduleMode: text(asRecord(setup.schedule)?.mode),
    kinds: (Array.isArray(setup.kinds) ? setup.kinds : []).filter((kind): kind is string => typeof kind === 'string'),
    page: text(setup.page),
  };
}

export function deskSetupResultOf(payload: unknown): {
  enabled: boolean;
  steps: { step: string; ok: boolean; error: string }[];
} {
  const record = asRecord(payload) ?? {};
  return {
    enabled: flag(asRecord(record.setup)?.enabled),
    steps: records(record.steps).map((step) => ({ step: text(step.step), ok: flag(step.ok), error: text(step.error) })),
  };
}

export function deskThreadOf(payload: unknown): { sessionKey: string; url: string } {
  const thread = asRecord(asRecord(payload)?.thread) ?? {};
  return { sessionKey: text(thread.sessionKey).trim(), url: text(thread.url) };
}
