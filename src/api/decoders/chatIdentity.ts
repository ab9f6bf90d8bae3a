// What the chat window's header calls the open chat and how its status reads: from the window record (`data`)
// and the list's active meta, for the user's saved messages, an outside messenger's saved messages, groups and
// private chats.
import { asRecord, isNonEmptyRecord, type AnyRecord } from '../../lib/object';
import { firstPresent, parseFlag, scalarText } from '../../lib/values';
import { CHAT_TEXTS, chatPresentation, isExternalSelfChat } from './chat';
import { isSelfChatWindow, windowParticipantsOf } from './chatWindow';

export interface ChatIdentity {
  isGroup: boolean;
  title: string;
  avatarUrl: string;
  participantsCount: number;
  isOnline: boolean;
  isSelfChat: boolean;
}

const TEXTS = { favorites: 'Избранное', group: 'Группа', chat: 'Чат' } as const;

interface Places {
  meta: AnyRecord;
  sessionMeta: AnyRecord;
  session: AnyRecord;
  data: AnyRecord;
}

function placesOf(data: unknown, meta: unknown): Places {
  const record = asRecord(data) ?? {};
  return {
    meta: asRecord(meta) ?? {},
    sessionMeta: asRecord(record.session_meta) ?? asRecord(record.sessionMeta) ?? {},
    session: asRecord(record.session) ?? {},
    data: record,
  };
}

const isBot = (user: AnyRecord) => scalarText(user.role).toLowerCase() === 'bot' || parseFlag(user.is_bot);
const isActive = (user: AnyRecord) => user.active === undefined || user.active === null || Number(user.active) !== 0;

function chatIconOf({ meta, sessionMeta, session, data }: Places): string {
  const icon = firstPresent(
    ...[meta, sessionMeta, session, data].flatMap((place) => [place.chatIcon, place.chat_icon]),
  );
  return scalarText(icon);
}

function externalSelfTitle(places: Places): string {
  const found = [places.meta, places.data, places.sessionMeta, places.session]
    .flatMap((place) => [place.external_self_chat, place.externalSelfChat])
    .map((value) => asRecord(value))
    .find(Boolean);
  return scalarText(found?.title).trim();
}

function isExternalSelf(places: Places): boolean {
  const { meta } = places;
  if (parseFlag(meta.is_external_self_chat) || parseFlag(meta.isExternalSelfChat)) return true;
  if (isNonEmptyRecord(meta.external_self_chat) || isNonEmptyRecord(meta.externalSelfChat)) return true;
  return isExternalSelfChat(places.data);
}

function groupTitleOf({ meta, sessionMeta, session, data }: Places): string {
  const given = scalarText(meta.chatName).trim();
  if (given) return given;
  const named = [sessionMeta, session, data]
    .map((place) => scalarText(firstPresent(place.chat_name, place.chatName)).trim())
    .find(Boolean);
  return named || TEXTS.group;
}

function groupCountOf(places: Places, active: AnyRecord[]): number {
  for (const place of [places.sessionMeta, places.session, places.data]) {
    const value = firstPresent(place.members_count, place.membersCount, place.participants_count);
    const count = typeof value === 'number' ? value : typeof value === 'string' && value.trim() ? Number(value) : NaN;
    if (Number.isFinite(count) && count >= 0) return Math.trunc(count);
  }
  return active.length;
}

export function chatIdentityOf(data: unknown, meta: unknown, personId: number | null): ChatIdentity {
  const places = placesOf(data, meta);
  const none = { participantsCount: 0, isOnline: false, isGroup: false };
  if (isSelfChatWindow(places.data, places.meta)) {
    return { ...none, title: TEXTS.favorites, avatarUrl: '', isSelfChat: true };
  }
  if (isExternalSelf(places)) {
    return {
      ...none,
      title: externalSelfTitle(places) || TEXTS.favorites,
      avatarUrl: chatIconOf(places),
      isSelfChat: false,
    };
  }
  const users = windowParticipantsOf(places.data)
    .map((user) => asRecord(user))
    .filter((user): user is AnyRecord => !!user);
  const active = users.filter(isActive);
  const type = firstPresent(places.meta.type, places.sessionMeta.type, places.session.type, places.data.type);
  if (type === 'group') {
    const isMe = (user: AnyRecord) => personId !== null && Number(user.person_id) === personId;
    const others = users.filter((user) => !isMe(user));
    const face = others.find((user) => !isBot(user)) ?? others.find(isBot);
    return {
      isGroup: true,
      isSelfChat: false,
      title: groupTitleOf(places),
      avatarUrl: chatIconOf(places) || scalarText(face?.avatar),
      participantsCount: groupCountOf(places, active),
      isOnline: active.some((user) => !isBot(user) && parseFlag(user.is_online)),
    };
  }
  const merged = {
    ...places.session,
    ...places.sessionMeta,
    ...places.data,
    ...places.meta,
    type: 'private',
    users: active,
  };
  const identity = chatPresentation(merged, personId);
  return {
    isGroup: false,
    isSelfChat: false,
    // The identity's own placeholder means it found no name.
    title: identity.title && identity.title !== CHAT_TEXTS.untitled ? identity.title : TEXTS.chat,
    avatarUrl: identity.avatarUrl,
    participantsCount: active.length,
    isOnline: identity.isOnline,
  };
}

/** The names a group's status line lists: `userName`, else `name`, of the record's `participants`. */
export function groupParticipantNamesOf(data: unknown): string[] {
  const list = asRecord(data)?.participants;
  if (!Array.isArray(list)) return [];
  return list
    .map((user) => asRecord(user))
    .map((user) => scalarText(firstPresent(user?.userName, user?.name)).trim())
    .filter(Boolean);
}
