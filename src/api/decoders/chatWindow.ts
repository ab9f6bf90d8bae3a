// The chat window decoder: the answer of `data` (its `data` with the answer's `session` is the window record the
// store keeps), the active chat meta drawn from it, and what the window, its side panel and the composer read from
// that record and the meta. Where two screens read a field with different fallbacks, each has its own reader here.
import { asRecord, type AnyRecord } from '../../lib/object';
import { isPresent, parseFlag, toText } from '../../lib/values';
import { preferredChatNameOf, toSessionKey } from '../sessionKeys';
import { chatPresentation } from './chat';

// ---- the window answer ---------------------------------------------------------------------------------------

/** The participants the window answer lists: `data.participants_all`, `session.participants`, `data.participants`. */
export function answerParticipantsOf(answer: AnyRecord): unknown {
  const data = asRecord(answer.data) ?? {};
  return [data.participants_all, asRecord(answer.session)?.participants, data.participants].find(isPresent);
}

function isoDate(value: unknown): string {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString();
  if (!isPresent(value)) return '';
  const text = String(value).trim();
  if (!text || text === '0000-00-00' || text === '0000-00-00 00:00:00') return '';
  return text.includes('T') ? text : text.replace(' ', 'T');
}

/** The window answer's first participant, in the form the chat header reads. */
export function chatParticipantOf(answer: AnyRecord): AnyRecord | undefined {
  const participants = asRecord(answer.data)?.participants;
  const first = Array.isArray(participants) ? asRecord(participants[0]) : null;
  if (!first) return undefined;
  const userId = Number(first.userId ?? first.user_id);
  return {
    ...first,
    type: first.type === 'group' ? 'group' : 'private',
    id: toText(first.id),
    userId: Number.isFinite(userId) ? userId : 0,
    date: isoDate(first.date),
    userName: first.userName ?? first.user_name ?? first.name,
    userPhoto: first.avatar ?? first.userPhoto,
    chatId: toText(first.chatId ?? first.chat_id),
    messageId: toText(first.messageId ?? first.message_id),
    is_online: parseFlag(first.is_online ?? first.isOnline),
  };
}

function camel(key: string): string {
  return key.replace(/_([a-z])/g, (_m, letter: string) => letter.toUpperCase());
}

/** The first present value of a field (snake case, then camel case) across the records, in order. */
function fieldIn(records: AnyRecord[], key: string): unknown {
  for (const record of records) {
    for (const name of [key, camel(key)]) if (isPresent(record[name])) return record[name];
  }
  return undefined;
}

function boolish(value: unknown): unknown {
  if (!isPresent(value)) return undefined;
  if (typeof value === 'boolean' || (typeof value === 'number' && Number.isFinite(value))) return value;
  return parseFlag(value);
}

function finiteCount(value: unknown): number | undefined {
  if (!isPresent(value) || value === '') return undefined;
  const number = Number(value);
  return Number.isFinite(number) ? number : undefined;
}

/** The value's text; null and undefined stay what they are, so that a patch can tell them apart. */
function stringOrAbsent(value: unknown): string | null | undefined {
  if (value === undefined) return undefined;
  return value === null ? null : String(value);
}

/**
 * The active chat's meta from the window answer: `data`, its `session_meta` and the answer's `session`, each field
 * from the first of them that has it (counts and flags from the meta first), over the current meta of the same chat.
 */
export function chatMetaOf(
  answer: AnyRecord,
  params: AnyRecord,
  key: string,
  current: AnyRecord | undefined,
): AnyRecord {
  const d = asRecord(answer.data) ?? {};
  const m = asRecord(d.session_meta) ?? asRecord(d.sessionMeta) ?? {};
  const s = asRecord(answer.session) ?? {};
  const typeValue = fieldIn([d, m, s], 'type');
  const derived: AnyRecord = {};
  if (typeValue === 'private' || typeValue === 'group') derived.type = typeValue;
  const preferred = preferredChatNameOf(answer, params, key);
  derived.chatName = preferred || stringOrAbsent(fieldIn([d, m, s], 'chat_name'));
  derived.chatIcon = stringOrAbsent(fieldIn([d, m, s], 'chat_icon'));
  for (const key of ['members_hidden', 'comments_enabled']) derived[key] = boolish(fieldIn([m, s, d], key));
  derived.members_count = finiteCount(fieldIn([m, s, d], 'members_count'));
  derived.participants_count = finiteCount([m, s, d].map((r) => r.participants_count).find(isPresent));
  derived.channel_account_uuid = stringOrAbsent(fieldIn([d, m, s], 'channel_account_uuid'));
  for (const field of ['transport_binding', 'transport_route', 'self_chat', 'bot_runtime']) {
    derived[field] = field in d ? d[field] : fieldIn([{ [camel(field)]: d[camel(field)] }, m, s], field);
  }
  const kind = stringOrAbsent(fieldIn([d, m, s], 'chat_kind'));
  derived.chat_kind = kind;
  derived.conversation_kind = stringOrAbsent(fieldIn([d, m, s], 'conversation_kind')) ?? kind;
  const selfFlag = fieldIn([d, m, s], 'is_self_chat');
  const selfKind = typeof kind === 'string' && ['favorites', 'self_chat'].includes(kind);
  if (isPresent(selfFlag) || selfKind) derived.is_self_chat = parseFlag(selfFlag) || selfKind;
  const users = answerParticipantsOf(answer);
  if (Array.isArray(users)) derived.users = users.filter((entry) => asRecord(entry));

  const type = derived.type ?? current?.type ?? 'private';
  if (type !== 'group') {
    const merged: AnyRecord = {
      ...(current ?? {}),
      ...s,
      ...m,
      ...d,
      id: key,
      type: 'private',
      chat_name: derived.chatName,
      chat_icon: derived.chatIcon,
      users: derived.users,
      channel_account_uuid: derived.channel_account_uuid,
      transport_binding: derived.transport_binding,
      transport_route: derived.transport_route,
      person_aggregate: fieldIn([d, m, s], 'person_aggregate'),
    };
    const view = chatPresentation(merged);
    derived.chatName = view.title;
    derived.chatIcon = view.avatarUrl;
  }

  const sameChat = current && current.session_id === key;
  const next: AnyRecord = sameChat ? { ...current } : {};
  for (const [field, value] of Object.entries(derived)) if (isPresent(value)) next[field] = value;
  next.session_id = key;
  return next;
}

/** The session the window answer names itself (answer, then `data`, then `session`), as a key; else ''. */
export function answerNamedKey(answer: AnyRecord): string {
  const places = [answer, asRecord(answer.data) ?? {}, asRecord(answer.session) ?? {}];
  for (const place of places) {
    for (const value of [place.session_id, place.session_key]) {
      if ((typeof value === 'string' || typeof value === 'number') && String(value).trim()) {
        return toSessionKey(value);
      }
    }
  }
  return '';
}

/**
 * The window's bot runtime session: the `session_id` of `bot_runtime`, else of the `bot_runtime` in `session_meta`.
 * Unlike `botRuntimeOf`, this looks past a runtime without a session to the one in `session_meta`.
 */
export function botRuntimeSessionOf(window: AnyRecord | undefined): string {
  if (!window) return '';
  const direct = asRecord(window.bot_runtime)?.session_id;
  const nested = asRecord(asRecord(window.session_meta)?.bot_runtime)?.session_id;
  return toSessionKey(isPresent(direct) ? direct : nested);
}
