// Pin frames: a message's pin is set, taken back, or the chat's pins are replaced or cleared.
import {
  keptPinIdOf,
  keptPinSessionOf,
  pinChatMessageIdOf,
  pinCountOf,
  pinIdOf,
  pinItemsOf,
  pinnedMessageIdOf,
  pinPayloadOf,
  pinRecordOf,
  pinSessionKeyOf,
  pinSessionPkOf,
} from '../../api/decoders/pin';
import { chatMessageIdOf } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { isSameSession, learnSessionKey, toSessionKey } from '../../api/sessionKeys';
import { positiveWholeNumeric } from '../../lib/values';
import { frameChatOf } from '../realtimeFrames';
import type { ChatMessagesState } from './model';
import { loadedMessages, messageOf, updateMessage, viewsOfChat } from './timeline';

function clearPin(state: ChatMessagesState, id: unknown): void {
  updateMessage(state, id, (message) => {
    delete message.is_pinned;
    delete message.pin;
  });
}

function pinMessage(
  state: ChatMessagesState,
  pin: AnyRecord,
  payload: AnyRecord,
  frameChat: string,
): number | undefined {
  const id = pinnedMessageIdOf(pin, payload);
  const message = id !== undefined ? messageOf(state, id) : undefined;
  if (id === undefined || !message) return id;
  const record: AnyRecord = { ...pin, message_id: id };
  const pinId = pinIdOf(pin, payload);
  if (pinId !== undefined) {
    record.pin_id = pinId;
    record.id = pinId;
  }
  const chatMessageId = pinChatMessageIdOf(pin, payload) ?? positiveWholeNumeric(chatMessageIdOf(message));
  if (chatMessageId !== undefined) record.chat_message_id = chatMessageId;
  const chat = toSessionKey(pin) || toSessionKey(payload) || frameChat;
  record.session_id = chat;
  record.session_key = pinSessionKeyOf(pin) ?? chat;
  const sessionPk = pinSessionPkOf(pin, payload);
  if (sessionPk !== undefined) record.session_pk = sessionPk;
  else delete record.session_pk;
  updateMessage(state, id, (draft) => {
    draft.is_pinned = true;
    draft.pin = record;
  });
  return id;
}

function messagesInViewsOf(state: ChatMessagesState, chatId: string): Set<number> {
  const ids = new Set<number>();
  for (const view of viewsOfChat(state, chatId)) for (const id of view.ids) ids.add(id);
  return ids;
}

function clearChatPins(state: ChatMessagesState, chatId: string, keep: Set<number> = new Set()): void {
  for (const id of messagesInViewsOf(state, chatId)) if (!keep.has(id)) clearPin(state, id);
  if (keep.size) return;
  for (const message of loadedMessages(state)) {
    const pin = asRecord(message.pin);
    if (pin && isSameSession(keptPinSessionOf(pin), chatId)) clearPin(state, message.id);
  }
}

export function onPinFrame(state: ChatMessagesState, frame: AnyRecord): void {
  const payload = pinPayloadOf(frame);
  learnSessionKey(payload);
  const chatId = toSessionKey(payload) || frameChatOf(frame);
  const pin = pinRecordOf(payload);
  switch (frame.type) {
    case 'chat_message_pinned':
      pinMessage(state, pin, payload, chatId);
      return;
    case 'chat_message_unpinned': {
      const id = pinnedMessageIdOf(pin, payload);
      const message = id !== undefined ? messageOf(state, id) : undefined;
      if (!message) return;
      const framePin = pinIdOf(pin, payload);
      const loadedPin = asRecord(message.pin);
      const ownPin = loadedPin ? keptPinIdOf(loadedPin) : undefined;
      if (framePin !== undefined && ownPin !== undefined && framePin !== ownPin) return;
      clearPin(state, id);
      return;
    }
    case 'chat_message_pins_cleared':
      if (chatId) clearChatPins(state, chatId);
      return;
    case 'chat_message_pins_changed': {
      const named = pinItemsOf(payload).filter((item) => pinnedMessageIdOf(item, {}) !== undefined);
      const count = pinCountOf(payload);
      if (!named.length) {
        if (count === undefined && chatId) clearChatPins(state, chatId);
        return;
      }
      const pinned = new Set<number>();
      for (const item of named) {
        const id = pinMessage(state, item, payload, chatId);
        if (id !== undefined) pinned.add(id);
      }
      if ((count === undefined || count <= named.length) && chatId) clearChatPins(state, chatId, pinned);
      return;
    }
    default:
  }
}
