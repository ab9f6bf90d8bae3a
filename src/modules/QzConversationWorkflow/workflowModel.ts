// The workflow form: filled from a loaded record, the values derived from it, its reactions to choices, the
// local checks before a save and the save request's body.
import type { WorkflowRecord } from '../../api/decoders/conversationWorkflow';
import type { AnyRecord } from '../../api/records';
import { WORKFLOW_TEXTS as T } from './texts';

export type ResolutionPolicy = 'complete' | 'cancel';

export interface WorkflowForm {
  state: string;
  leadId: number;
  note: string;
  outcomeCode: string;
  planStep: boolean;
  actionType: string;
  title: string;
  details: string;
  /** Local date-time text YYYY-MM-DDTHH:mm. */
  due: string;
  stepAssigneeId: number;
  policy: ResolutionPolicy;
}

export const EMPTY_FORM: WorkflowForm = {
  state: 'open',
  leadId: 0,
  note: '',
  outcomeCode: '',
  planStep: false,
  actionType: 'message',
  title: '',
  details: '',
  due: '',
  stepAssigneeId: 0,
  policy: 'complete',
};

const OPEN_STEP_STATUSES = ['suggested', 'planned'];

const pad = (value: number) => String(value).padStart(2, '0');

/** An ISO time as the local date and time to the minute; unreadable gives the empty text. */
export function isoToLocalInput(iso: string): string {
  if (!iso) return '';
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  return (
    `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}` +
    `T${pad(date.getHours())}:${pad(date.getMinutes())}`
  );
}

/** The entered local date-time as the ISO time of that moment, or null when it is not a valid time. */
export function localInputToIso(text: string): string | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text.trim());
  if (!match) return null;
  const [year, month, day, hours, minutes, seconds = 0] = match.slice(1).map((part) => Number(part ?? 0));
  const date = new Date(year, month - 1, day, hours, minutes, seconds);
  if (Number.isNaN(date.getTime()) || date.getMonth() !== month - 1 || date.getDate() !== day) return null;
  return date.toISOString();
}

const openStepOf = (record: WorkflowRecord | null) =>
  record?.nextAction && OPEN_STEP_STATUSES.includes(record.nextAction.status) ? record.nextAction : null;

const firstAssignee = (record: WorkflowRecord) => record.assignees[0]?.id ?? 0;

export function formFromRecord(record: WorkflowRecord): WorkflowForm {
  const workflow = record.workflow;
  const step = openStepOf(record);
  const lead = workflow?.assigneeUserId || firstAssignee(record);
  return {
    state: workflow?.state || 'open',
    leadId: lead,
    note: workflow?.note ?? '',
    outcomeCode: record.outcomeCode,
    planStep: Boolean(step && !step.taskId),
    actionType: step?.actionType || 'message',
    title: step?.title ?? '',
    details: step?.details ?? '',
    due: isoToLocalInput(step?.dueAt ?? ''),
    stepAssigneeId: step?.assigneeUserId || lead,
    policy: 'complete',
  };
}

export interface WorkflowDerived {
  resolved: boolean;
  chosenOutcome: WorkflowRecord['outcomes'][number] | null;
  hasOpenStep: boolean;
  stepInBoard: boolean;
  boardTaskId: string;
  openStepTitle: string;
  suppressed: boolean;
  /** Non-empty: a next step is mandatory, and this says why. */
  reason: string;
  stepFormShown: boolean;
  askRemaining: boolean;
}

export function deriveWorkflow(form: WorkflowForm, record: WorkflowRecord | null): WorkflowDerived {
  const resolved = form.state === 'resolved';
  const chosenOutcome = resolved ? (record?.outcomes.find((item) => item.code === form.outcomeCode) ?? null) : null;
  const step = openStepOf(record);
  const stepInBoard = Boolean(step?.taskId);
  const suppressed = chosenOutcome?.suppressesFollowUp === true;
  let reason = '';
  if (!suppressed && !stepInBoard) {
    if (form.state === 'waiting_internal') reason = T.waitingReason;
    else if (chosenOutcome?.requiresNextAction) reason = T.promiseReason;
  }
  const stepFormShown = !stepInBoard && !suppressed && (reason !== '' || form.planStep);
  return {
    resolved,
    chosenOutcome,
    hasOpenStep: step !== null,
    stepInBoard,
    boardTaskId: step?.taskId ?? '',
    openStepTitle: step?.title.trim() ?? '',
    suppressed,
    reason,
    stepFormShown,
    askRemaining: resolved && step !== null && !stepInBoard && !stepFormShown,
  };
}

/** The states offered: the record's, only "resolved" and "open" while the saved state is "resolved". */
export function offeredStates(record: WorkflowRecord) {
  if (record.workflow?.state !== 'resolved') return record.states;
  return record.states.filter((item) => item.code === 'resolved' || item.code === 'open');
}

export function chooseState(form: WorkflowForm, state: string, record: WorkflowRecord | null): WorkflowForm {
  const next = { ...form, state };
  if (state !== 'waiting_internal' || deriveWorkflow(form, record).stepInBoard) return next;
  return {
    ...next,
    actionType: form.planStep ? form.actionType : 'internal',
    planStep: true,
    title: form.title.trim() ? form.title : T.internalTitle,
    stepAssigneeId: form.stepAssigneeId || form.leadId,
  };
}

export function chooseOutcome(form: WorkflowForm, code: string, record: WorkflowRecord | null): WorkflowForm {
  const next = { ...form, outcomeCode: code };
  if (deriveWorkflow(form, record).stepInBoard) return next;
  const outcome = record?.outcomes.find((item) => item.code === code);
  if (outcome?.suppressesFollowUp) return { ...next, planStep: false };
  if (outcome?.requiresNextAction) {
    return {
      ...next,
      planStep: true,
      actionType: outcome.suggestedActionType || next.actionType,
      stepAssigneeId: next.stepAssigneeId || next.leadId,
    };
  }
  return next;
}

export function chooseLead(form: WorkflowForm, leadId: number): WorkflowForm {
  return { ...form, leadId, stepAssigneeId: form.stepAssigneeId || leadId };
}

export function togglePlan(form: WorkflowForm, on: boolean): WorkflowForm {
  return { ...form, planStep: on, stepAssigneeId: on ? form.stepAssigneeId || form.leadId : form.stepAssigneeId };
}

/** The first failing local check's text, or null when the form may be sent. */
export function workflowProblem(form: WorkflowForm, derived: WorkflowDerived): string | null {
  if (!form.leadId) return T.errors.lead;
  if (derived.resolved && !form.outcomeCode) return T.errors.outcome;
  if (derived.stepFormShown) {
    if (!form.title.trim()) return T.errors.title;
    if (!localInputToIso(form.due)) return T.errors.due;
    if (!form.stepAssigneeId) return T.errors.stepAssignee;
  }
  return null;
}

export function workflowSaveBody(
  sessionId: string,
  form: WorkflowForm,
  record: WorkflowRecord,
  derived: WorkflowDerived,
): AnyRecord {
  const body: AnyRecord = {
    session_id: sessionId,
    state: form.state,
    assignee_user_id: form.leadId,
    note: form.note.trim(),
    expected_revision: record.workflow?.revision ?? null,
    expected_customer_message_id: record.latestCustomerMessageId ?? record.workflow?.anchorCustomerMessageId ?? null,
    clear_next_action: derived.hasOpenStep && !derived.stepFormShown && !derived.stepInBoard && !derived.resolved,
  };
  if (derived.resolved) body.outcome_code = form.outcomeCode;
  if (derived.stepFormShown) {
    body.next_action = {
      action_type: form.actionType,
      title: form.title.trim(),
      details: form.details.trim(),
      due_at: localInputToIso(form.due),
      assignee_user_id: form.stepAssigneeId,
    };
  }
  if (derived.resolved && derived.hasOpenStep && !derived.stepFormShown) {
    body.resolution_action_policy = derived.stepInBoard ? 'keep' : form.policy;
  }
  return body;
}
