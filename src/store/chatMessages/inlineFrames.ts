// Inline message frames: an edit applies unless it is older than what the message shows; a delete removes the
// message everywhere and keeps it out.
import {
  inlineEditContentOf,
  inlineEditIdOf,
  inlineEditMetaOf,
  inlineEditTimeOf,
  inlineEditVersionOf,
  inlineFrameRecordOf,
  inlineMessageIdOf,
  inlineMetaVersionOf,
  inlineRenderHashOf,
} from '../../api/decoders/inline';
import { normalizeKeyboard } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { isBlank } from '../../lib/values';
import { frameChatOf } from '../realtimeFrames';
import type { ChatMessagesState, Message } from './model';
import { loadedMessages, markRemoved, removeEverywhere, updateMessage } from './timeline';

function isStaleInlineEdit(edit: AnyRecord, message: Message): boolean {
  const meta = asRecord(message.meta) ?? {};
  const editVersion = inlineEditVersionOf(edit);
  const ownVersion = inlineMetaVersionOf(meta);
  if (editVersion < ownVersion) return true;
  return (
    editVersion === ownVersion &&
    editVersion > 0 &&
    inlineRenderHashOf(edit) !== '' &&
    inlineRenderHashOf(edit) === String(meta.inline_render_hash ?? '') &&
    edit.edit_kind !== 'create'
  );
}

function applyInlineEdit(message: Message, edit: AnyRecord): void {
  const content = inlineEditContentOf(edit);
  if (content.text !== undefined) message.text = content.text;
  if (content.files !== undefined) message.files = content.files;
  if (content.replacesKeyboard) {
    const keyboard = normalizeKeyboard(content.keyboard);
    if (keyboard) message.keyboard = keyboard;
    else delete message.keyboard;
  }
  const now = new Date().toISOString();
  const fields = inlineEditMetaOf(edit, inlineEditVersionOf(edit), now);
  const meta: AnyRecord = { ...(asRecord(message.meta) ?? {}) };
  for (const [key, value] of Object.entries(fields)) if (!isBlank(value)) meta[key] = value;
  message.meta = meta;
  message.isEdited = true;
  message.editedAt = inlineEditTimeOf(edit, now);
}

function loadedInlineMessages(state: ChatMessagesState, inlineMessageId: string): Message[] {
  return loadedMessages(state).filter((message) => inlineMessageIdOf(message) === inlineMessageId);
}

export function onInlineFrame(state: ChatMessagesState, frame: AnyRecord): void {
  const edit = inlineFrameRecordOf(frame);
  const inlineMessageId = inlineEditIdOf(edit);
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
