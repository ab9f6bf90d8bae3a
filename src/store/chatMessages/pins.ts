// Pin frames: a message's pin is set, taken back, or the chat's pins are replaced or cleared.
import { chatMessageIdOf } from '../../api/messageAdapter';
import { asRecord, type AnyRecord } from '../../api/records';
import { isSameSession, learnSessionKey, toSessionKey } from '../../api/sessionKeys';
import { frameChatOf } from '../realtimeFrames';
import type { ChatMessagesState } from './model';
import { loadedMessages, messageOf, updateMessage, viewsOfChat } from './timeline';

const PIN_FIELDS = [
  'pin',
  'message_pin',
  'current',
  'items',
  'count',
  'deleted_message_id',
  'message_id',
  'messageId',
  'session_id',
  'session_key',
];

function pinPayloadOf(frame: AnyRecord): AnyRecord {
  const data = asRecord(frame.data);
  const message = asRecord(frame.message);
  const messageData = asRecord(message?.data);
  const payload = asRecord(frame.payload);
  const payloadData = asRecord(payload?.data);
  const candidates = [
    asRecord(data?.data),
    data,
    asRecord(messageData?.data),
    messageData,
    message,
    asRecord(payloadData?.data),
    payloadData,
    payload,
    frame,
  ];
  return candidates.find((record) => record && PIN_FIELDS.some((name) => name in record)) ?? frame;
}

function pinRecordOf(payload: AnyRecord): AnyRecord {
  return asRecord(payload.pin) ?? asRecord(payload.message_pin) ?? asRecord(payload.current) ?? payload;
}

function positiveInteger(value: unknown): number | undefined {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return undefined;
  const number = Number(value);
  return Number.isInteger(number) && number > 0 ? number : undefined;
}

function firstPositive(...values: unknown[]): number | undefined {
  for (const value of values) {
    const number = positiveInteger(value);
    if (number !== undefined) return number;
  }
  return undefined;
}

function pinnedMessageIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositive(
    pin.message_id,
    pin.messageId,
    pin.channels_message_id,
    payload.message_id,
    payload.messageId,
    payload.deleted_message_id,
  );
}

function pinIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositive(pin.pin_id, pin.pinId, pin.id, payload.pin_id, payload.pinId, payload.id);
}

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
  const chatMessageId = firstPositive(pin.chat_message_id, payload.chat_message_id, chatMessageIdOf(message));
  if (chatMessageId !== undefined) record.chat_message_id = chatMessageId;
  const chat = toSessionKey(pin) || toSessionKey(payload) || frameChat;
  record.session_id = chat;
  record.session_key = typeof pin.session_key === 'string' && pin.session_key ? pin.session_key : chat;
  const sessionPk = firstPositive(pin.session_pk, payload.session_pk);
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
    if (pin && isSameSession(pin.session_id ?? pin.session_key, chatId)) clearPin(state, message.id);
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
      const ownPin = loadedPin ? firstPositive(loadedPin.pin_id, loadedPin.id) : undefined;
      if (framePin !== undefined && ownPin !== undefined && framePin !== ownPin) return;
      clearPin(state, id);
      return;
    }
    case 'chat_message_pins_cleared':
      if (chatId) clearChatPins(state, chatId);
      return;
    case 'chat_message_pins_changed': {
      const items = (Array.isArray(payload.items) ? payload.items : [])
        .map(asRecord)
        .filter((i): i is AnyRecord => !!i);
      const named = items.filter((item) => pinnedMessageIdOf(item, {}) !== undefined);
      const count = Number(payload.count);
      const countGiven = payload.count !== undefined && payload.count !== null && Number.isFinite(count) && count > 0;
      if (!named.length) {
        if (!countGiven && chatId) clearChatPins(state, chatId);
        return;
      }
      const pinned = new Set<number>();
      for (const item of named) {
        const id = pinMessage(state, item, payload, chatId);
        if (id !== undefined) pinned.add(id);
      }
      if ((!countGiven || count <= named.length) && chatId) clearChatPins(state, chatId, pinned);
      return;
    }
    default:
  }
}
