// The frame decoder: what a realtime frame names (its record, chat, cursor, sessions and message ids), with the
// fallbacks each family of frames has. Where two families read the same field in a different order, each has its
// own reader here, named for the family.
import { asRecord, objectOrEmpty, type AnyRecord } from '../../lib/object';
import { firstString, firstText, scalarText } from '../../lib/values';
import { isSameSession, toSessionKey } from '../sessionKeys';

const CURSOR_FIELDS = ['realtime_event_id', 'realtime_event_seq', 'seq'];

/** The record a frame is about (its `message`), or null. */
export function frameMessage(frame: AnyRecord): AnyRecord | null {
  return asRecord(frame.message);
}

/** The chat of a frame: the session key of its message (or of the frame), falling back to the frame. */
export function frameChatOf(frame: AnyRecord): string {
  const message = frameMessage(frame);
  return message ? toSessionKey(message, frame) : toSessionKey(frame);
}

function firstCursorField(record: AnyRecord | null): unknown {
  if (!record) return undefined;
  for (const field of CURSOR_FIELDS) {
    const value = record[field];
    if (value !== undefined && value !== null) return value;
  }
  return undefined;
}

/** The frame's realtime cursor: a positive finite number, else 0. */
export function realtimeCursorOf(frame: AnyRecord): number {
  const message = frameMessage(frame);
  const inner = message ? asRecord(message.message) : null;
  for (const record of [frame, message, inner]) {
    const value = firstCursorField(record);
    if (value === undefined) continue;
    const number = typeof value === 'boolean' || value === '' ? NaN : Number(value);
    return Number.isFinite(number) && number > 0 ? number : 0;
  }
  return 0;
}

// ---- sessions ------------------------------------------------------------------------------------------------

/** Scheduled-message frames name their session at the top; their record says `session_key` or `session_id`. */
export function scheduledFrameSessionOf(frame: AnyRecord): unknown {
  const message = objectOrEmpty(frame.message);
  return frame.session_id ?? message.session_key ?? message.session_id ?? asRecord(message.payload)?.session_id;
}

/** A timeline event's session: its record's, else the frame's `session_id`. */
export function timelineEventSessionOf(frame: AnyRecord): unknown {
  const message = objectOrEmpty(frame.message);
  return message.session_id ?? message.session ?? frame.session_id;
}

/**
 * The session of a frame's message that may carry tags: `timelineEventSessionOf`'s order, then the frame's
 * `session` too (the tag readers have always taken it; the message may also be the one under `data`).
 */
export function taggedFrameSessionOf(frame: AnyRecord, message: AnyRecord): unknown {
  return message.session_id ?? message.session ?? frame.session_id ?? frame.session;
}

/** A frame's message (its own, else its data's) of the given chat, when it carries a sender or tags; else null. */
export function taggedFrameMessageOf(frame: AnyRecord, chatId: string): AnyRecord | null {
  const message = frameMessage(frame) ?? asRecord(asRecord(frame.data)?.message);
  if (!message || !isSameSession(taggedFrameSessionOf(frame, message), chatId)) return null;
  return message.from !== undefined || Array.isArray(message.tags) ? message : null;
}

/** What a read-state or unread-summary frame reports on: its record, else the frame itself. */
export function readStateRecordOf(frame: AnyRecord): AnyRecord {
  return frameMessage(frame) ?? frame;
}

/** The session a read-state record names; the record itself when it names none (`toSessionKey` reads it). */
export function readStateSessionOf(record: AnyRecord): unknown {
  return record.session_id ?? record.session_key ?? record;
}

export interface BotModeEvent {
  runtime: AnyRecord | null;
  session: unknown;
  mode: unknown;
  botServiceCode: unknown;
}

/** A bot-mode frame's record: the runtime it carries, and the session, mode and bot it names (runtime second). */
export function botModeEventOf(message: AnyRecord): BotModeEvent {
  const runtime = asRecord(message.bot_runtime);
  return {
    runtime,
    session: message.session_id ?? message.session ?? runtime?.session_id,
    mode: message.mode ?? runtime?.effective_mode,
    botServiceCode: runtime?.bot_service_code ?? message.bot_service_code,
  };
}

// ---- message ids ---------------------------------------------------------------------------------------------

/** The message a delete or stream record is about: its `message_id`, else its `id`. */
export function aboutMessageIdOf(record: AnyRecord | null | undefined): unknown {
  return record?.message_id ?? record?.id;
}

/** A message record's own id: its `id`, else its `message_id`. */
export function ownMessageIdOf(record: AnyRecord | null | undefined): unknown {
  return record?.id ?? record?.message_id;
}

/** The message an edit frame changes: its record's own id, else the frame's `message_id`. */
export function editedMessageIdOf(frame: AnyRecord, message: AnyRecord | null): unknown {
  return ownMessageIdOf(message) ?? frame.message_id;
}

/** The record an edit frame changes: its `message`; for a keyboard edit, that record's own `message` if it has one. */
export function editedFrameRecordOf(frame: AnyRecord): AnyRecord | null {
  const outer = frameMessage(frame);
  return frame.type === 'chat_edit_keyboard' ? (asRecord(outer?.message) ?? outer) : outer;
}

/** The inline message an inline-message frame names: the frame's own field first, then its record's. */
export function inlineFrameMessageIdOf(frame: AnyRecord, message: AnyRecord | null): string {
  return firstText(frame.inline_message_id, message?.inline_message_id) ?? '';
}

/** The inline message an edit frame names: its record's (or the record's meta's) first, then the frame's. */
export function editedInlineMessageIdOf(frame: AnyRecord, message: AnyRecord | null): string {
  return (
    firstText(message?.inline_message_id, asRecord(message?.meta)?.inline_message_id, frame.inline_message_id) ?? ''
  );
}

// ---- typing --------------------------------------------------------------------------------------------------

function isTypingPayload(value: unknown): value is AnyRecord {
  const record = asRecord(value);
  if (!record) return false;
  return (
    record.type === 'typing' ||
    typeof record.state === 'string' ||
    typeof record.action === 'string' ||
    typeof record.event === 'string'
  );
}

export interface TypingFrame {
  /** The chat's session key; '' when the frame names none. */
  session: string;
  /** The state after "typing." of its event, else its own state, else "started". */
  state: string;
  /** The rest are '' when not given. */
  actorType: string;
  actorId: string;
  correlationId: string;
  actorName: string;
  action: string;
  expiresAt: string;
  ttlSeconds: unknown;
}

/** What a `chat_typing` frame says, from the first typing record in the places the backend puts one; else null. */
export function typingFrameOf(frameInput: unknown): TypingFrame | null {
  const frame = objectOrEmpty(frameInput);
  const message = objectOrEmpty(frame.message);
  const messagePayload = objectOrEmpty(message.payload);
  const payloadRoot = objectOrEmpty(frame.payload);
  const dataRoot = objectOrEmpty(frame.data);
  const payload = [
    message.typing,
    messagePayload.typing,
    message.payload,
    frame.message,
    payloadRoot.typing,
    frame.payload,
    dataRoot.typing,
    frame.data,
    frame,
  ].find(isTypingPayload);
  if (!payload) return null;
  const meta = objectOrEmpty(payload.meta);
  const sessionText = firstText(
    payload.session_id,
    payload.session_key,
    payload.chat_session_key,
    payload.sessionId,
    payload.sessionKey,
    payload.chatSessionKey,
    meta.session_id,
    meta.session_key,
    meta.chat_session_key,
    meta.sessionId,
    meta.sessionKey,
    meta.chatSessionKey,
    payload.chat_session_id,
    payload.chatSessionId,
    meta.chat_session_id,
    meta.chatSessionId,
    payloadRoot.session_id,
    frame.session_id,
    message.session_id,
  );
  const event = scalarText(payload.event);
  return {
    session: toSessionKey(sessionText ?? ''),
    state: (event.startsWith('typing.') ? event.slice('typing.'.length) : scalarText(payload.state) || 'started')
      .trim()
      .toLowerCase(),
    actorType: (firstText(payload.actor_type, payload.actorType) ?? '').trim().toLowerCase(),
    actorId: (firstText(payload.actor_id, payload.actorId) ?? '').trim().toLowerCase(),
    correlationId: (firstText(payload.correlation_id, payload.correlationId) ?? '').trim(),
    actorName:
      firstText(
        payload.actor_name,
        payload.actorName,
        payload.send_as_bot_name,
        payload.sendAsBotName,
        meta.actor_name,
        meta.actorName,
        meta.send_as_bot_name,
        meta.sendAsBotName,
      ) ?? '',
    action: scalarText(payload.action).trim().toLowerCase(),
    expiresAt: scalarText(payload.expires_at),
    ttlSeconds: payload.ttl_seconds,
  };
}

/** A live draft's actor avatar from its meta: `actor_avatar`, `avatar` or `photo`; '' for none. */
export function draftAvatarOf(meta: AnyRecord): string {
  return firstString(meta.actor_avatar, meta.avatar, meta.photo) ?? '';
}
