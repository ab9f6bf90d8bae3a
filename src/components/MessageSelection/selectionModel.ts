// Selection mode as data: which messages may be selected, the selection's order (the timeline's, not the clicks'),
// and the forward request a selection makes.
import type { AnyRecord } from '../../api/records';
import { flagOn, positiveWholeNumeric } from '../../lib/values';

export type SelectionIntent = 'general' | 'forward';

export const SELECTION_TEXTS = {
  message: 'Сообщение',
  messages: (n: number) => `${n} сообщения`,
  files: (n: number) => `${n} файл(ов)`,
} as const;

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
