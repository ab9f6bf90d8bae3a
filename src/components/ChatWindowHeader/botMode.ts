// Changing the bot's mode in one dialog: the answer's runtime, what a refusal means, and closing the handled
// request when a human's handling keeps the bot from answering.
import { crmConversationWorkflow, crmConversationWorkflowSave, settingsBotMode } from '../../api/chatApi';

import { asRecord, type AnyRecord } from '../../lib/object';
import { EVENTS } from '../../platform/texts';
import { firstPresent, scalarText } from '../../lib/values';
import { HEADER_TEXTS } from './texts';

const T = HEADER_TEXTS.botMode;
export const BOT_MODES = ['answer', 'suggested', 'off'] as const;
export type BotMode = (typeof BOT_MODES)[number];

/** The runtime an answer carries, directly or in its `data`. */
export function answerRuntimeOf(answer: unknown): AnyRecord | null {
  const root = asRecord(answer);
  return asRecord(root?.bot_runtime) ?? asRecord(asRecord(root?.data)?.bot_runtime);
}

export type ModeOutcome =
  | { kind: 'done'; runtime: AnyRecord | null }
  | { kind: 'askClose'; runtime: AnyRecord | null }
  | { kind: 'refused'; runtime: AnyRecord | null; text: string };

/** What an answer to a mode change means for the chosen mode. */
export function modeOutcomeOf(answer: unknown, chosen: BotMode): ModeOutcome {
  const runtime = answerRuntimeOf(answer);
  if (runtime && scalarText(runtime.effective_mode) === chosen) return { kind: 'done', runtime };
  const reason = scalarText(runtime?.off_reason);
  if (chosen === 'answer' && reason === 'human_handling') return { kind: 'askClose', runtime };
  const text =
    reason === 'human_cooldown' ? T.humanCooldown : reason === 'bot_inactive' ? T.botInactive : T.notEffective;
  return { kind: 'refused', runtime, text };
}

export async function postBotMode(sessionId: string, mode: BotMode): Promise<unknown> {
  return settingsBotMode({ params: { session_id: sessionId, mode } });
}

function workflowPartsOf(answer: unknown): { workflow: AnyRecord; conversation: AnyRecord } {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  return {
    workflow: asRecord(root.workflow) ?? asRecord(data.workflow) ?? {},
    conversation: asRecord(root.conversation) ?? asRecord(data.conversation) ?? {},
  };
}

const orNull = (value: unknown) => (value === undefined || value === '' ? null : value);

/** The save that closes the handled request with the result "resolved". */
export function resolvedWorkflowSave(sessionId: string, answer: unknown): AnyRecord {
  const { workflow, conversation } = workflowPartsOf(answer);
  return {
    session_id: sessionId,
    state: 'resolved',
    outcome_code: 'resolved',
    assignee_user_id: orNull(firstPresent(workflow.assigneeUserId, workflow.assignee_user_id)),
    expected_revision: orNull(workflow.revision),
    expected_customer_message_id: orNull(
      firstPresent(conversation.latestCustomerMessageId, conversation.latest_customer_message_id),
    ),
  };
}

export const BOT_MODE_EVENT_SOURCE = 'ChatWindowHeader.botMode';

/** Closes the handled request as resolved and tells the page (the workflow panel reloads its record). */
export async function closeHandledRequest(sessionId: string): Promise<void> {
  const answer = await crmConversationWorkflow({ session_id: sessionId });
  await crmConversationWorkflowSave(resolvedWorkflowSave(sessionId, answer));
  try {
    window.dispatchEvent(
      new CustomEvent(EVENTS.timelineChanged, { detail: { sessionId, source: BOT_MODE_EVENT_SOURCE } }),
    );
  } catch {
    // The close itself is done; a page without custom events has no panel to tell.
  }
}
