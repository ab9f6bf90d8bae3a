// The conversation workflow of the "Диалог" side panel: one record per session key in state `conversationWorkflows`
// {session key -> {configured, workflow, nextAction, assignees, outcome, outcomes, states, conversation}}. Sessions
// without a record fall through to the bot-mode family's simpler answers.
//
//   crmConversationWorkflow       {session_id}                 -> the record
//   crmConversationWorkflowSave   {session_id, state, ..., expected_revision}
//                                 -> the record with the saved fields and the next revision; a stale
//                                    `expected_revision` answers 409 `workflow_revision_conflict` (a test makes
//                                    one by replacing the record with a newer revision)
import { chatApiUser, envelope, failure } from './http.mjs';

const PREFIX = '/api/Chat/';
const METHODS = new Set(['crmConversationWorkflow', 'crmConversationWorkflowSave']);

function applySave(record, body) {
  const workflow = { ...record.workflow, state: String(body.state ?? record.workflow.state) };
  workflow.assigneeUserId = Number(body.assignee_user_id ?? workflow.assigneeUserId) || 0;
  workflow.note = String(body.note ?? '');
  workflow.revision = Number(record.workflow.revision ?? 0) + 1;
  const next = { ...record, workflow };
  next.outcome = workflow.state === 'resolved' && body.outcome_code ? { code: String(body.outcome_code) } : null;
  if (body.next_action && typeof body.next_action === 'object') {
    const action = body.next_action;
    next.nextAction = {
      status: 'planned',
      actionType: action.action_type,
      title: action.title,
      details: action.details,
      dueAt: action.due_at,
      assigneeUserId: action.assignee_user_id,
    };
  } else if (body.clear_next_action === true) {
    next.nextAction = null;
  }
  return next;
}

export function handleConversationWorkflow(ctx) {
  if (ctx.method !== 'POST' || !ctx.path.startsWith(PREFIX)) return false;
  const name = ctx.path.slice(PREFIX.length);
  const key = String(ctx.fields.session_id ?? '');
  const records = ctx.state.conversationWorkflows ?? {};
  if (!METHODS.has(name) || !Object.hasOwn(records, key)) return false;
  if (!chatApiUser(ctx)) return true;
  const record = records[key];
  if (name === 'crmConversationWorkflow') return (envelope(ctx.res, record), true);
  if (Number(ctx.fields.expected_revision) !== Number(record.workflow.revision)) {
    failure(ctx.res, 'Диалог уже изменили', 'workflow_revision_conflict', 409);
    return true;
  }
  records[key] = applySave(record, ctx.fields);
  envelope(ctx.res, records[key]);
  return true;
}
