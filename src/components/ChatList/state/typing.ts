// Who is typing in which chat, read from `chat_typing` frames; entries expire on their own.
import { asRecord, type AnyRecord } from '../../../api/records';
import { toSessionKey } from '../../../api/sessionKeys';

export interface TypingEntry {
  actorLabel: string;
  actorType: string;
  action: string;
  expiresAt: number;
  text: string;
}

const ACTOR_LABELS: Record<string, string> = { bot: 'Бот', agent: 'Оператор', user: 'Пользователь' };
const OTHER_ACTOR = 'Участник';
const STOP_STATES = new Set(['stopped', 'expired', 'failed']);
const NAMED_ACTORS = new Set(['agent', 'operator', 'employee']);

const ACTION_TEXTS: Array<[string[], string, string]> = [
  [['upload_photo'], '{actor} загружает фото', 'Загружает фото'],
  [['upload_document'], '{actor} загружает файл', 'Загружает файл'],
  [['upload_video', 'record_video'], '{actor} готовит видео', 'Готовит видео'],
  [['upload_voice', 'record_voice'], '{actor} готовит голосовое', 'Готовит голосовое'],
  [['find_location'], '{actor} выбирает геопозицию', 'Выбирает геопозицию'],
  [['choose_sticker'], '{actor} выбирает стикер', 'Выбирает стикер'],
];

export function typingText(action: string, actor: string, named: boolean): string {
  const entry = ACTION_TEXTS.find(([actions]) => actions.includes(action));
  const [withActor, generic] = entry ? [entry[1], entry[2]] : ['{actor} печатает', 'Печатает'];
  return named ? withActor.replace('{actor}', actor) : generic;
}

function text(value: unknown): string {
  return typeof value === 'string' ? value.trim() : typeof value === 'number' ? String(value) : '';
}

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

function first(...values: unknown[]): string {
  for (const value of values) {
    const found = text(value);
    if (found) return found;
  }
  return '';
}

export interface TypingChange {
  session: string;
  entry: TypingEntry | null;
}

/** The change a `chat_typing` frame makes: an entry for its chat, or null to remove it. */
export function typingChangeOf(
  frameInput: unknown,
  previous: Record<string, TypingEntry>,
  isGroup: (session: string) => boolean,
  now: number,
): TypingChange | null {
  const frame = asRecord(frameInput) ?? {};
  const message = asRecord(frame.message) ?? {};
  const messagePayload = asRecord(message.payload) ?? {};
  const payloadRoot = asRecord(frame.payload) ?? {};
  const dataRoot = asRecord(frame.data) ?? {};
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
  const meta = asRecord(payload.meta) ?? {};
  const sessionText = first(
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
    payloadRoot.session_id,
    message.session_id,
  );
  const session = toSessionKey(sessionText);
  if (!session) return null;
  const event = text(payload.event);
  const state = event.startsWith('typing.') ? event.slice('typing.'.length) : text(payload.state) || 'started';
  if (STOP_STATES.has(state)) return { session, entry: null };
  const actorType = text(payload.actor_type) || text(payload.actorType) || 'bot';
  const actorLabel =
    first(
      payload.actor_name,
      payload.actorName,
      payload.send_as_bot_name,
      payload.sendAsBotName,
      meta.send_as_bot_name,
      meta.sendAsBotName,
    ) ||
    previous[session]?.actorLabel ||
    ACTOR_LABELS[actorType] ||
    OTHER_ACTOR;
  const action = text(payload.action) || 'typing';
  const expires = Date.parse(text(payload.expires_at));
  const ttl = Math.min(60, Number(payload.ttl_seconds) > 0 ? Number(payload.ttl_seconds) : 8);
  const named = isGroup(session) || NAMED_ACTORS.has(actorType);
  return {
    session,
    entry: {
      actorLabel,
      actorType,
      action,
      expiresAt: Number.isNaN(expires) ? now + ttl * 1000 : expires,
      text: typingText(action, actorLabel, named),
    },
  };
}

export function dropExpiredTyping(
  entries: Record<string, TypingEntry>,
  now: number,
): Record<string, TypingEntry> | null {
  const kept = Object.entries(entries).filter(([, entry]) => entry.expiresAt > now);
  return kept.length === Object.keys(entries).length ? null : Object.fromEntries(kept);
}
