// Who is typing in which chat, read from `chat_typing` frames; entries expire on their own.
import { typingFrameOf } from '../../../api/decoders/frame';
import { dictFrom } from '../../../lib/dict';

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
  const typing = typingFrameOf(frameInput);
  if (!typing) return null;
  const { session, state } = typing;
  if (!session) return null;
  if (STOP_STATES.has(state)) return { session, entry: null };
  const actorType = typing.actorType || 'bot';
  const actorLabel = typing.actorName || previous[session]?.actorLabel || ACTOR_LABELS[actorType] || OTHER_ACTOR;
  const action = typing.action || 'typing';
  const expires = Date.parse(typing.expiresAt);
  const ttl = Math.min(60, Number(typing.ttlSeconds) > 0 ? Number(typing.ttlSeconds) : 8);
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
  return kept.length === Object.keys(entries).length ? null : dictFrom(kept);
}
