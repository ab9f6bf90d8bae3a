// Selection mode as data: which messages may be selected, the selection's order (the timeline's, not the clicks'),
// and the forward request a selection makes.
import type { AnyRecord } from '../../api/records';
import { flagOn, positiveWholeNumeric } from '../../lib/values';
import { SELECTION_TEXTS } from './texts';

export type SelectionIntent = 'general' | 'forward';

export { SELECTION_TEXTS };

/** The id a selection keeps: the first positive of `id`, `message_id`, `messageId`, `chat_message_id`, `chatMessageId`. */
export function selectionIdOf(message: AnyRecord | null | undefined): number {
  if (!message) return 0;
  for (const value of [
    message.id,
    message.message_id,
    message.messageId,
    message.chat_message_id,
    message.chatMessageId,
  ]) {
    const id = positiveWholeNumeric(value);
    if (id !== undefined) return id;
  }
  return 0;
}

export function isSelectableMessage(message: AnyRecord | null | undefined): message is AnyRecord {
  if (!message || selectionIdOf(message) <= 0) return false;
  if (message.type === 'suggested' || message.type === 'system') return false;
  if (message.message_kind === 'callback') return false;
  return !flagOn(message.is_comment);
}

/** The timeline's messages and the streamed one, unique by selection id. */
export function availableMessagesOf(messages: readonly AnyRecord[], stream: AnyRecord | null | undefined): AnyRecord[] {
  const seen = new Set<number>();
  const out: AnyRecord[] = [];
  for (const message of stream ? [...messages, stream] : messages) {
    const id = selectionIdOf(message);
    if (id <= 0 || seen.has(id)) continue;
    seen.add(id);
    out.push(message);
  }
  return out;
}

/** The selected ids in timeline order, then the ones not loaded, in the order they were selected. */
export function orderedSelectionOf(selected: readonly number[], available: readonly AnyRecord[]): number[] {
  const chosen = new Set(selected);
  const inTimeline = available.map(selectionIdOf).filter((id) => chosen.has(id));
  const placed = new Set(inTimeline);
  return [...inTimeline, ...selected.filter((id) => !placed.has(id))];
}

/** What "dezavu:forward:start" carries for the selection. */
export function forwardRequestOf(sessionId: string, ordered: readonly number[], available: readonly AnyRecord[]) {
  let preview: string = SELECTION_TEXTS.message;
  if (ordered.length > 1) {
    preview = SELECTION_TEXTS.messages(ordered.length);
  } else {
    const message = available.find((entry) => selectionIdOf(entry) === ordered[0]);
    const text = typeof message?.text === 'string' ? message.text.trim() : '';
    const files = Array.isArray(message?.files) ? message.files.length : 0;
    preview = text || (files ? SELECTION_TEXTS.files(files) : SELECTION_TEXTS.message);
  }
  return { source_session_id: sessionId, source_message_ids: [...ordered], preview };
}

export type SubmittingAction = 'export' | 'delete' | null;

/** What the chat's access allows the selection: read from `chatAcl`. */
export interface SelectionAccess {
  aclStatus: string;
  canWrite: boolean;
  features: AnyRecord | null;
}

export interface SelectionAbilities {
  canReplySelected: boolean;
  canCopySelected: boolean;
  canForwardSelected: boolean;
  canExportSelected: boolean;
  canDeleteSelected: boolean;
}

export function selectionAbilitiesOf(
  active: boolean,
  selected: readonly number[],
  available: readonly AnyRecord[],
  sessionId: string,
  access: SelectionAccess,
): SelectionAbilities {
  const blocked = access.aclStatus === 'loading' || (access.aclStatus === 'success' && !access.canWrite);
  const byId = new Map(available.map((message) => [selectionIdOf(message), message]));
  const records = selected.map((id) => byId.get(id));
  const some = active && selected.length > 0;
  const everyAvailable = records.every((message) => message !== undefined);
  const deletable = (message: AnyRecord | undefined) =>
    message !== undefined && (message.can_delete ?? message.isOwn === true) === true;
  return {
    canReplySelected: active && selected.length === 1 && !blocked && access.features?.reply !== false,
    canCopySelected: active && records.some((message) => message !== undefined),
    canForwardSelected: some && Boolean(sessionId),
    canExportSelected: some && Boolean(sessionId),
    canDeleteSelected:
      some && everyAvailable && !blocked && access.features?.deleteMessages !== false && records.every(deletable),
  };
}

/** A remove handler's answer that counts as deleted: nothing, true, or `success` true or "ok". */
export function isDeletedResult(result: unknown): boolean {
  if (result === undefined || result === null || result === true) return true;
  if (typeof result !== 'object') return false;
  const success = (result as AnyRecord).success;
  return success === true || success === 'ok';
}
