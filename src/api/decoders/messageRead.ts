// What read tracking reads of a message record (whose it is, whether the signed-in person read it, its read
// pointer id) and of a `sessionMarkRead` answer.
import { asRecord, type AnyRecord } from '../../lib/object';
import { payloadOf } from './envelope';
import { readStateRecordIn } from './messagePage';

export interface MessageReadClass {
  mine: boolean;
  readByMe: boolean;
  /** Not mine and not read by me: a `messages/read` receipt is owed. */
  needsReceipt: boolean;
  /** The positive chat message id that moves the read pointer, 0 when the message moves none. */
  pointerId: number;
  /** A message that would move the pointer but has no chat message id: the whole chat is marked instead. */
  needsWholeChatMark: boolean;
}

const positive = (value: unknown): number => {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isSafeInteger(number) && number > 0 ? number : 0;
};

function isMine(message: AnyRecord, person: number): boolean {
  if (message.isOwn === true) return true;
  if (!person) return false;
  if (positive(message.userId) === person) return true;
  const actor = asRecord(message.sender_actor) ?? {};
  if (positive(actor.person_id) === person) return true;
  const operator =
    positive(asRecord(actor.operator)?.person_id) || positive(asRecord(message.meta)?.operator_actor_person_id);
  return operator === person;
}

function isReadBy(message: AnyRecord, person: number): boolean {
  if (!person || !Array.isArray(message.sends)) return false;
  return message.sends.some((entry: unknown) => {
    const send = asRecord(entry);
    if (!send || positive(asRecord(send.user)?.person_id) !== person) return false;
    return Boolean(asRecord(send.timestamps)?.read_at) || send.status === 'read';
  });
}

function isComment(message: AnyRecord): boolean {
  return Number(message.is_comment) === 1 || message.is_comment === true;
}

/** How a message stands for the signed-in person (`personId` null or 0: not known). */
export function messageReadClassOf(message: AnyRecord, personId: number | null): MessageReadClass {
  const person = positive(personId);
  const mine = isMine(message, person);
  const readByMe = isReadBy(message, person);
  const movesPointer = !mine && message.type !== 'suggested' && !isComment(message);
  const chatMessageId = positive(message.chat_message_id);
  return {
    mine,
    readByMe,
    needsReceipt: !mine && !readByMe,
    pointerId: movesPointer ? chatMessageId : 0,
    needsWholeChatMark: movesPointer && !chatMessageId,
  };
}

/** The message id a receipt names: its positive `id`, else 0. */
export function receiptIdOf(message: AnyRecord): number {
  return positive(message.id);
}

export interface MarkReadAnswer {
  readState: AnyRecord | null;
  /** The read state's `last_read_chat_message_id` when positive, else 0. */
  lastReadId: number;
  unread: unknown;
  unreadSummary: unknown;
}

/** A `sessionMarkRead` answer: its `data`, else the answer itself. */
export function markReadAnswerOf(answer: unknown): MarkReadAnswer {
  const payload = payloadOf(answer);
  const readState = readStateRecordIn(payload);
  return {
    readState,
    lastReadId: positive(readState?.last_read_chat_message_id),
    unread: payload.unread,
    unreadSummary: payload.unread_summary,
  };
}
