// Realtime frames on the timeline: new, edited and deleted messages and read states here; pins and inline
// messages in their own modules.
import { aboutMessageIdOf, editedFrameRecordOf } from '../../api/decoders/frame';
import { isFrameComment, messageTagIdsOf } from '../../api/decoders/message';
import { readStateRecordIn } from '../../api/decoders/messagePage';
import { isoText, normalizeMessage, normalizeTimelineMeta } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { frameChatOf } from '../realtimeFrames';
import { countDeletedComment, countNewComment } from './comments';
import { matchEcho } from './echo';
import { onInlineFrame } from './inlineFrames';
import type { ChatMessagesState, Message } from './model';
import { onPinFrame } from './pins';
import {
  insertId,
  isRemoved,
  markRemoved,
  messageOf,
  prepareIncoming,
  removeEverywhere,
  reorderedIds,
  setViewIds,
  upsert,
  viewsOfChat,
} from './timeline';
import { joinsView } from './viewKeys';

/** The frame types the timeline reduces; every other frame leaves its state as it is. */
export const TIMELINE_FRAMES = new Set([
  'chat_new_message',
  'chat_new_media_group',
  'chat_edit_message',
  'chat_update_message_avatar',
  'chat_edit_keyboard',
  'chat_delete_message',
  'chat_read_state_update',
  'chat_message_pinned',
  'chat_message_unpinned',
  'chat_message_pins_cleared',
  'chat_message_pins_changed',
  'chat_inline_message_edit',
  'chat_inline_message_delete',
]);

/** A message record from a frame: normalised when it has a sender, dates as ISO texts; null when unusable. */
export function frameMessageRecord(raw: AnyRecord | null): Message | null {
  if (!raw) return null;
  try {
    const message = ('from' in raw ? normalizeMessage(raw) : { ...raw }) as Message;
    if (!('from' in raw) && raw.timeline !== undefined) {
      // A record kept as sent still needs a well-formed timeline meta: ordering and merging read it.
      const timeline = normalizeTimelineMeta(raw.timeline);
      if (timeline) message.timeline = timeline;
      else delete message.timeline;
    }
    if (message.id === undefined || message.id === null || !Number.isFinite(Number(message.id))) return null;
    if (message.date !== undefined && message.date !== null) message.date = isoText(message.date);
    if (message.editedAt !== undefined && message.editedAt !== null) message.editedAt = isoText(message.editedAt);
    const replyTo = asRecord(message.replyTo);
    if (replyTo && replyTo.date !== undefined && replyTo.date !== null) {
      message.replyTo = { ...replyTo, date: isoText(replyTo.date) };
    }
    return message;
  } catch {
    return null;
  }
}

export { messageTagIdsOf as tagIdsOfMessage };

function onNewMessage(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = asRecord(frame.message);
  const chatId = frameChatOf(frame);
  const normalized = frameMessageRecord(raw);
  if (!raw || !chatId || !normalized) return;
  const id = Number(normalized.id);
  if (isRemoved(state, chatId, id)) return;
  const message = matchEcho(state, chatId, prepareIncoming(state, normalized), true);
  upsert(state, message);
  if (isFrameComment(message, raw)) {
    countNewComment(state, message, raw);
    return;
  }
  const tagIds = messageTagIdsOf(raw);
  for (const view of viewsOfChat(state, chatId)) {
    // A view away from the head (newer pages not loaded) would show a gap; it picks the message up when it pages.
    if (view.hasMoreNewer || !joinsView(view, tagIds)) continue;
    setViewIds(view, insertId(state, view.ids, id));
  }
}

function onEditedMessage(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = editedFrameRecordOf(frame);
  const chatId = frameChatOf(frame);
  const normalized = frameMessageRecord(raw);
  if (!chatId || !normalized) return;
  const id = Number(normalized.id);
  if (isRemoved(state, chatId, id)) return;
  upsert(state, prepareIncoming(state, normalized));
  for (const view of viewsOfChat(state, chatId)) {
    // The view's list as it was when the record still sorts between its neighbours, else with the id moved.
    const ids = reorderedIds(state, view.ids, id);
    if (ids.includes(id)) setViewIds(view, ids);
  }
}

function onDeletedMessage(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = asRecord(frame.message) ?? {};
  const chatId = frameChatOf(frame);
  const id = Number(aboutMessageIdOf(raw));
  if (!chatId || !Number.isFinite(id)) return;
  markRemoved(state, chatId, id);
  countDeletedComment(state, messageOf(state, id));
  removeEverywhere(state, id);
}

function onReadState(state: ChatMessagesState, frame: AnyRecord): void {
  const raw = asRecord(frame.message) ?? {};
  const readState = readStateRecordIn(raw);
  const chatId = frameChatOf(frame);
  if (!readState || !chatId) return;
  for (const view of viewsOfChat(state, chatId)) view.readState = readState;
}

export function applyRealtimeFrame(state: ChatMessagesState, frame: AnyRecord): void {
  switch (frame?.type) {
    case 'chat_new_message':
    case 'chat_new_media_group':
      onNewMessage(state, frame);
      return;
    case 'chat_edit_message':
    case 'chat_update_message_avatar':
    case 'chat_edit_keyboard':
      onEditedMessage(state, frame);
      return;
    case 'chat_delete_message':
      onDeletedMessage(state, frame);
      return;
    case 'chat_read_state_update':
      onReadState(state, frame);
      return;
    case 'chat_message_pinned':
    case 'chat_message_unpinned':
    case 'chat_message_pins_cleared':
    case 'chat_message_pins_changed':
      onPinFrame(state, frame);
      return;
    case 'chat_inline_message_edit':
    case 'chat_inline_message_delete':
      onInlineFrame(state, frame);
      return;
    default:
  }
}
