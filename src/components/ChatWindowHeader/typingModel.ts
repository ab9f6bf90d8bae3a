// Who is typing in the open chat: entries per actor and action from `chat_typing` frames, their expiry and the
// status line's text for a private chat or a group.
import type { TypingFrame } from '../../api/decoders/frame';
import { typingText } from '../ChatList/state/typing';
import { HEADER_TEXTS as T } from './texts';

export interface HeaderTypingEntry {
  key: string;
  actorLabel: string;
  actorType: string;
  action: string;
  expiresAt: number;
}

export type TypingEntries = ReadonlyMap<string, HeaderTypingEntry>;

const STOP_STATES = new Set(['stopped', 'expired', 'failed']);
const OPERATORS = new Set(['agent', 'operator', 'employee']);
const DEFAULT_TTL_S = 8;
const MAX_TTL_S = 60;

const genericLabel = (actorType: string) => T.actors[actorType] ?? T.otherActor;
const isGeneric = (label: string) => Object.values(T.actors).includes(label) || label === T.otherActor;

function expiryOf(frame: TypingFrame, now: number): number {
  const at = Date.parse(frame.expiresAt);
  if (Number.isFinite(at) && at > 0) return at;
  const ttl = Number(frame.ttlSeconds);
  const seconds = Number.isFinite(ttl) && ttl > 0 ? Math.min(ttl, MAX_TTL_S) : DEFAULT_TTL_S;
  return now + seconds * 1000;
}

/** The entries after one typing frame of the open chat. */
export function applyTypingFrame(entries: TypingEntries, frame: TypingFrame, now: number): TypingEntries {
  const actorType = frame.actorType || 'bot';
  const action = frame.action || 'typing';
  const key = `${frame.correlationId || `${actorType}:${frame.actorId || 'default'}`}:${action}`;
  const next = new Map(entries);
  if (STOP_STATES.has(frame.state)) {
    if (next.has(key)) next.delete(key);
    else {
      for (const [other, entry] of entries) {
        if (entry.actorType === actorType && entry.action === action) next.delete(other);
      }
    }
    return next;
  }
  const sameKind = [...entries.values()].find(
    (entry) => entry.actorType === actorType && entry.action === action && !isGeneric(entry.actorLabel),
  );
  const actorLabel = frame.actorName || entries.get(key)?.actorLabel || sameKind?.actorLabel || genericLabel(actorType);
  next.set(key, { key, actorLabel, actorType, action, expiresAt: expiryOf(frame, now) });
  return next;
}

/** The entries still alive at `now`; the same map when none expired. */
export function dropExpired(entries: TypingEntries, now: number): TypingEntries {
  const alive = [...entries.values()].filter((entry) => entry.expiresAt > now);
  return alive.length === entries.size ? entries : new Map(alive.map((entry) => [entry.key, entry]));
}

/** The status line's typing text ('' when nobody types). */
export function typingLineOf(entries: TypingEntries, isGroup: boolean): string {
  const live = [...entries.values()];
  if (live.length === 0) return '';
  if (live.length === 1) {
    const [one] = live;
    return typingText(one.action, one.actorLabel, isGroup || OPERATORS.has(one.actorType));
  }
  if (isGroup) return live.length === 2 ? T.twoTyping(live[0].actorLabel, live[1].actorLabel) : T.participantsTyping;
  const operators = live.every((entry) => OPERATORS.has(entry.actorType));
  if (operators && live.length === 2) return T.twoTyping(live[0].actorLabel, live[1].actorLabel);
  if (operators) return T.operatorsTyping;
  const actions = new Set(live.map((entry) => entry.action));
  return actions.size === 1 ? pluralActionText(live[0].action) : T.severalTyping;
}

const PLURAL_ACTIONS: Array<[string[], string]> = [
  [['upload_photo'], 'Загружают фото'],
  [['upload_document'], 'Загружают файл'],
  [['upload_video', 'record_video'], 'Готовят видео'],
  [['upload_voice', 'record_voice'], 'Готовят голосовое'],
  [['find_location'], 'Выбирают геопозицию'],
  [['choose_sticker'], 'Выбирают стикер'],
];

function pluralActionText(action: string): string {
  return PLURAL_ACTIONS.find(([actions]) => actions.includes(action))?.[1] ?? T.severalTyping;
}
