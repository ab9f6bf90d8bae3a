// The conversation workflow record (the `data` of `crmConversationWorkflow` and `crmConversationWorkflowSave`),
// keys as the backend sends them, and the reading of a failed workflow call.
import { asRecord, type AnyRecord } from '../records';
import { scalarText, stringValue, toNumber } from '../../lib/values';

export interface WorkflowCore {
  state: string;
  /** 0 when nobody leads the conversation. */
  assigneeUserId: number;
  note: string;
  /** Sent back as it came on save. */
  revision: unknown;
  anchorCustomerMessageId: unknown;
  autoReopened: boolean;
}

export interface WorkflowNextAction {
  taskId: string;
  status: string;
  actionType: string;
  title: string;
  details: string;
  dueAt: string;
  assigneeUserId: number;
}

export interface WorkflowChoice {
  code: string;
  label: string;
}

export interface WorkflowAssignee {
  id: number;
  label: string;
}

export interface WorkflowOutcome extends WorkflowChoice {
  suppressesFollowUp: boolean;
  requiresNextAction: boolean;
  suggestedActionType: string;
}

export interface WorkflowRecord {
  configured: boolean;
  workflow: WorkflowCore | null;
  nextAction: WorkflowNextAction | null;
  assignees: WorkflowAssignee[];
  outcomeCode: string;
  outcomes: WorkflowOutcome[];
  states: WorkflowChoice[];
  latestCustomerMessageId: unknown;
}

const listOf = (value: unknown): AnyRecord[] =>
  Array.isArray(value) ? value.flatMap((item) => (asRecord(item) ? [item as AnyRecord] : [])) : [];

const present = (value: unknown) => (value === undefined || value === '' ? null : value);

function coreOf(value: unknown): WorkflowCore | null {
  const workflow = asRecord(value);
  if (!workflow) return null;
  return {
    state: scalarText(workflow.state),
    assigneeUserId: toNumber(workflow.assigneeUserId),
    note: stringValue(workflow.note),
    revision: present(workflow.revision) ?? null,
    anchorCustomerMessageId: present(workflow.anchorCustomerMessageId) ?? null,
    autoReopened: workflow.autoReopened === true,
  };
}

function nextActionOf(value: unknown): WorkflowNextAction | null {
  const action = asRecord(value);
  if (!action) return null;
  return {
    taskId: scalarText(action.taskId),
    status: scalarText(action.status),
    actionType: scalarText(action.actionType),
    title: stringValue(action.title),
    details: stringValue(action.details),
    dueAt: scalarText(action.dueAt),
    assigneeUserId: toNumber(action.assigneeUserId),
  };
}

export function workflowRecordOf(data: AnyRecord): WorkflowRecord {
  return {
    configured: data.configured === true,
    workflow: coreOf(data.workflow),
    nextAction: nextActionOf(data.nextAction),
    assignees: listOf(data.assignees)
      .map((item) => ({ id: toNumber(item.id), label: scalarText(item.label) }))
      .filter((item) => item.id !== 0),
    outcomeCode: scalarText(asRecord(data.outcome)?.code),
    outcomes: listOf(data.outcomes)
      .map((item) => ({
        code: scalarText(item.code),
        label: scalarText(item.label),
        suppressesFollowUp: item.suppressesFollowUp === true,
        requiresNextAction: item.requiresNextAction === true,
        suggestedActionType: scalarText(item.suggestedActionType),
      }))
      .filter((item) => item.code),
    states: listOf(data.states)
      .map((item) => ({ code: scalarText(item.code), label: scalarText(item.label) }))
      .filter((item) => item.code),
    latestCustomerMessageId: present(asRecord(data.conversation)?.latestCustomerMessageId) ?? null,
  };
}

export const WORKFLOW_EMPTY_ANSWER = 'Сервер вернул пустой ответ';
export const WORKFLOW_REQUEST_FAILED = 'Не удалось выполнить запрос';
const CONFLICT_CODES = ['workflow_revision_conflict', 'workflow_stale_message'];
// Users read Russian: a message without a Cyrillic letter is the transport's words, not the backend's.
const READABLE = /[А-Яа-яЁё]/;

/** The answer's `data` when it is an object, else the answer itself; no object at all is a failure. */
export function workflowAnswerOf(body: unknown): AnyRecord {
  const root = asRecord(body);
  if (!root) throw new Error(WORKFLOW_EMPTY_ANSWER);
  return asRecord(root.data) ?? root;
}

export interface WorkflowFailure {
  code: string;
  message: string;
  conflict: boolean;
}

export function workflowFailureOf(error: unknown): WorkflowFailure {
  const self = asRecord(error) ?? {};
  const response = asRecord(self.response);
  const body = asRecord(response?.data) ?? asRecord(self.payload) ?? {};
  const rawCode = [self.err_code, body.err_code].map(scalarText).find(Boolean) ?? '';
  const code = rawCode.replace(/^\*\*/, '').replace(/\s+/g, '');
  const err = scalarText(body.err);
  const own = scalarText(self.message);
  const message = err || (READABLE.test(own) ? own : '') || WORKFLOW_REQUEST_FAILED;
  const status = Number(response?.status);
  return { code, message, conflict: status === 409 || CONFLICT_CODES.includes(code) };
}
