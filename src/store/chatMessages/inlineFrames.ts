// Inline message frames: an edit applies unless it is older than what the message shows; a delete removes the
// message everywhere and keeps it out.
import { normalizeKeyboard } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { frameChatOf, positiveNumber } from '../realtimeFrames';
import { inlineMessageIdOf } from './inlineResults';
import type { ChatMessagesState, Message } from './model';
import { loadedMessages, markRemoved, removeEverywhere, updateMessage } from './timeline';
import { firstPresent, isBlank, isoText } from './values';

function largestPositive(...values: unknown[]): number {
  let best = 0;
  for (const value of values) {
    const number = positiveNumber(value);
    if (number !== undefined && number > best) best = number;
  }
  return best;
}

function editVersionOf(edit: AnyRecord): number {
  const inner = asRecord(edit.message) ?? {};
  return largestPositive(
    edit.applied_version,
    edit.desired_version,
    edit.target_version,
    inner.version,
    inner.message_version,
  );
}

function renderHashOf(edit: AnyRecord): string {
  const inner = asRecord(edit.message) ?? {};
  const value = firstPresent(edit.render_hash, edit.last_render_hash, inner.render_hash, inner.last_render_hash);
  return value === undefined || value === null ? '' : String(value);
}

function isStaleInlineEdit(edit: AnyRecord, message: Message): boolean {
  const meta = asRecord(message.meta) ?? {};
  const editVersion = editVersionOf(edit);
  const ownVersion = largestPositive(
    meta.inline_applied_version,
    meta.inline_desired_version,
    meta.inline_target_version,
  );
  if (editVersion < ownVersion) return true;
  return (
    editVersion === ownVersion &&
    editVersion > 0 &&
    renderHashOf(edit) !== '' &&
    renderHashOf(edit) === String(meta.inline_render_hash ?? '') &&
    edit.edit_kind !== 'create'
  );
}

function applyInlineEdit(message: Message, edit: AnyRecord): void {
  const inner = asRecord(edit.message);
  if (inner && 'text' in inner) message.text = String(inner.text ?? '');
  else if ('text' in edit) message.text = String(edit.text ?? '');
  if (inner && 'files' in inner) message.files = Array.isArray(inner.files) ? inner.files : [];
  const keyboardSource = edit.keyboard ?? inner?.keyboard;
  if ((keyboardSource !== undefined && keyboardSource !== null) || edit.edit_kind === 'reply_markup') {
    const keyboard = normalizeKeyboard(keyboardSource);
    if (keyboard) message.keyboard = keyboard;
    else delete message.keyboard;
  }
  const version = editVersionOf(edit);
  const now = new Date().toISOString();
  const fields: AnyRecord = {
    inline_target_id: edit.inline_target_id,
    inline_target_kind: edit.inline_target_kind,
    inline_target_status: edit.inline_target_status,
    inline_target_surface: edit.inline_target_surface,
    inline_desired_version: firstPresent(edit.inline_desired_version, edit.desired_version, version || undefined),
    inline_applied_version: firstPresent(edit.inline_applied_version, edit.applied_version, version || undefined),
    inline_render_hash: firstPresent(edit.inline_render_hash, renderHashOf(edit) || undefined),
    inline_last_synced_at: edit.inline_last_synced_at,
    inline_last_edit_kind: firstPresent(edit.edit_kind, 'unknown'),
    inline_last_edit_at: firstPresent(edit.timestamp, now),
  };
  const meta: AnyRecord = { ...(asRecord(message.meta) ?? {}) };
  for (const [key, value] of Object.entries(fields)) if (!isBlank(value)) meta[key] = value;
  message.meta = meta;
  message.isEdited = true;
  message.editedAt = isBlank(edit.timestamp) ? now : isoText(edit.timestamp);
}

function loadedInlineMessages(state: ChatMessagesState, inlineMessageId: string): Message[] {
  return loadedMessages(state).filter((message) => inlineMessageIdOf(message) === inlineMessageId);
}

export function onInlineFrame(state: ChatMessagesState, frame: AnyRecord): void {
  const edit = asRecord(frame.message) ?? frame;
  const value = edit.inline_message_id ?? edit.inlineMessageId;
  const inlineMessageId = isBlank(value) ? '' : String(value).trim();
  if (!inlineMessageId) return;
  const matches = loadedInlineMessages(state, inlineMessageId);
  if (frame.type === 'chat_inline_message_edit') {
    for (const message of matches)
      if (!isStaleInlineEdit(edit, message)) updateMessage(state, message.id, (draft) => applyInlineEdit(draft, edit));
    return;
  }
  const chatId = frameChatOf(frame);
  for (const message of matches) {
    const id = Number(message.id);
    if (chatId) markRemoved(state, chatId, id);
    removeEverywhere(state, id);
  }
}
