// The pin decoder: the record a pin frame carries (in any of the places the backend puts it), the pin in it, the
// ids and counts it names, and the pin record the store keeps on a pinned message.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPositiveWhole } from '../../lib/values';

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

/** The first record of a pin frame (nested `data`, the record, the payload, else the frame) that has a pin field. */
export function pinPayloadOf(frame: AnyRecord): AnyRecord {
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

/** The pin a pin record carries: `pin`, `message_pin` or `current`, else the record itself. */
export function pinRecordOf(payload: AnyRecord): AnyRecord {
  return asRecord(payload.pin) ?? asRecord(payload.message_pin) ?? asRecord(payload.current) ?? payload;
}

// Ids are whole numbers above 0 (`positiveWholeNumeric`); the first one that reads wins.

/** The message a pin names: the pin's message id, then the record's (or the record's deleted message). */
export function pinnedMessageIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositiveWhole(
    pin.message_id,
    pin.messageId,
    pin.channels_message_id,
    payload.message_id,
    payload.messageId,
    payload.deleted_message_id,
  );
}

/** The pin's own id: the pin's `pin_id`, `pinId` or `id`, then the record's. */
export function pinIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositiveWhole(pin.pin_id, pin.pinId, pin.id, payload.pin_id, payload.pinId, payload.id);
}

/** The pinned message's chat message id: the pin's, then the record's. */
export function pinChatMessageIdOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositiveWhole(pin.chat_message_id, payload.chat_message_id);
}

/** The pin's session number: the pin's `session_pk`, then the record's. */
export function pinSessionPkOf(pin: AnyRecord, payload: AnyRecord): number | undefined {
  return firstPositiveWhole(pin.session_pk, payload.session_pk);
}

/** The pin's own `session_key`, when a non-empty string. */
export function pinSessionKeyOf(pin: AnyRecord): string | undefined {
  return typeof pin.session_key === 'string' && pin.session_key ? pin.session_key : undefined;
}

/** The pins a pins-changed record lists (records only). */
export function pinItemsOf(payload: AnyRecord): AnyRecord[] {
  return (Array.isArray(payload.items) ? payload.items : []).map(asRecord).filter((i): i is AnyRecord => !!i);
}

/** The pin count a pins-changed record gives, when it is a finite number above 0. */
export function pinCountOf(payload: AnyRecord): number | undefined {
  const count = Number(payload.count);
  return payload.count !== undefined && payload.count !== null && Number.isFinite(count) && count > 0
    ? count
    : undefined;
}

// ---- the pin record kept on a pinned message --------------------------------------------------------------------

/** A kept pin's id: `pin_id`, else `id`. */
export function keptPinIdOf(pin: AnyRecord): number | undefined {
  return firstPositiveWhole(pin.pin_id, pin.id);
}

/** The chat a kept pin names as given: `session_id`, else `session_key`. */
export function keptPinSessionOf(pin: AnyRecord): unknown {
  return pin.session_id ?? pin.session_key;
}
