// A group's members as the side panel reads them from the chat record and the active meta: the internal
// participants, the members of a bridged outside group, the counts and flags, the user search's entries, and the
// meta a changed session answer projects into the store.
import { asRecord, type AnyRecord } from '../../lib/object';
import { flagOn, isPresent, scalarText } from '../../lib/values';

export interface GroupParticipant {
  identityId: number | null;
  person_id: number | null;
  userName: string;
  role: string;
  acl_role_code: string;
  active: number;
  endpoint_key: string;
  avatar: string;
  icon: { url: string } | null;
  is_online: boolean;
  last_online_formatted: string;
  is_muted: boolean;
  muted_until: string;
  mute_reason: string;
  is_banned: boolean;
  banned_until: string;
  ban_reason: string;
}

export interface OutsideMember {
  key: string;
  id: string;
  external_member_id: string;
  display_name: string;
  username: string;
  role: string;
  status: string;
  active: number;
  avatar: string;
  person_id: number | null;
  identity_id: number | null;
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : scalarText(value));

function numberOrNull(value: unknown): number | null {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return null;
  const number = Number(value);
  return Number.isFinite(number) ? number : null;
}

/** 1 for on: the number 1, a numeric text 1, or a non-number that is truthy in the flag sense. */
function oneFlag(value: unknown): boolean {
  if (typeof value === 'number') return value === 1;
  return flagOn(value);
}

function records(list: unknown): AnyRecord[] {
  return Array.isArray(list) ? list.map(asRecord).filter((entry): entry is AnyRecord => entry !== null) : [];
}

function placesOf(record: AnyRecord | null) {
  const chat = record ?? {};
  return { chat, meta: asRecord(chat.session_meta) ?? {}, session: asRecord(chat.session) ?? {} };
}

// ---- internal participants -------------------------------------------------------------------------------------

function participantOf(raw: AnyRecord): GroupParticipant {
  const avatar = text(raw.avatar);
  const iconRecord = asRecord(raw.icon);
  const iconUrl = iconRecord ? text(iconRecord.url) : typeof raw.icon === 'string' ? raw.icon.trim() : '';
  const active = numberOrNull(raw.active);
  return {
    identityId: numberOrNull(raw.identityId ?? raw.identity_id),
    person_id: numberOrNull(raw.person_id),
    userName: text(raw.userName ?? raw.user_name),
    role: text(raw.role).toLowerCase(),
    acl_role_code: text(raw.acl_role_code).toLowerCase(),
    active: active === null ? 1 : active,
    endpoint_key: text(raw.endpoint_key),
    avatar,
    icon: iconUrl ? { url: iconUrl } : avatar ? { url: avatar } : null,
    is_online: flagOn(raw.is_online ?? raw.online),
    last_online_formatted: text(raw.last_online_formatted ?? raw.last_online),
    is_muted: flagOn(raw.is_muted),
    muted_until: text(raw.muted_until),
    mute_reason: text(raw.mute_reason),
    is_banned: flagOn(raw.is_banned),
    banned_until: text(raw.banned_until),
    ban_reason: text(raw.ban_reason),
  };
}

/**
 * The internal participants: the first list among the record's `participants_all`, its session's `participants`,
 * the active meta's `users` and its `participants`; entries that are not objects are skipped.
 */
export function groupParticipantsOf(record: AnyRecord | null, activeMeta: AnyRecord | null): GroupParticipant[] {
  const { chat, session } = placesOf(record);
  const list = [chat.participants_all, session.participants, activeMeta?.users, activeMeta?.participants].find(
    Array.isArray,
  );
  return records(list).map(participantOf);
}

// ---- outside members -------------------------------------------------------------------------------------------

function outsideListOf(record: AnyRecord | null): unknown[] {
  const { chat, meta, session } = placesOf(record);
  for (const place of [meta, chat, session]) {
    const list = place.external_group_members ?? place.externalGroupMembers;
    if (Array.isArray(list)) return list;
  }
  return [];
}

function outsideMemberOf(raw: AnyRecord, index: number): OutsideMember {
  const id = text(raw.id);
  const external = text(raw.external_member_id);
  const active = numberOrNull(raw.active);
  return {
    key: id ? `id:${id}` : external ? `ext:${external}` : `at:${index}`,
    id,
    external_member_id: external,
    display_name: text(raw.display_name),
    username: text(raw.username).replace(/^@/, ''),
    role: text(raw.role),
    status: text(raw.status).toLowerCase(),
    active: active ?? 0,
    avatar: text(raw.avatar),
    person_id: numberOrNull(raw.person_id),
    identity_id: numberOrNull(raw.identity_id),
  };
}

export function outsideMembersOf(record: AnyRecord | null): OutsideMember[] {
  return records(outsideListOf(record)).map(outsideMemberOf);
}

// ---- counts and flags ------------------------------------------------------------------------------------------

/**
 * A value read from the active meta first where it carries the key, then the record's `session_meta`, its
 * `session` and the record; the camelCase form of each key counts too.
 */
function groupValueOf(activeMeta: AnyRecord | null, record: AnyRecord | null, keys: readonly string[]): unknown {
  const { chat, meta, session } = placesOf(record);
  const camel = (key: string) => key.replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase());
  for (const place of [activeMeta ?? {}, meta, session, chat]) {
    for (const key of keys) {
      for (const name of [key, camel(key)]) {
        if (isPresent(place[name])) return place[name];
      }
    }
  }
  return undefined;
}

function countOf(value: unknown): number | null {
  const number = numberOrNull(value);
  return number !== null && number >= 0 ? Math.trunc(number) : null;
}

export interface GroupCounts {
  isGroup: boolean;
  membersCount: number;
  outsideTotal: number;
  outsideActive: number;
  membersHidden: boolean;
  groupBots: AnyRecord[];
  availableSenders: AnyRecord[];
}

export function groupCountsOf(activeMeta: AnyRecord | null, record: AnyRecord | null): GroupCounts {
  const { chat, meta, session } = placesOf(record);
  const participants = groupParticipantsOf(record, activeMeta);
  const outside = outsideMembersOf(record);
  const type = [activeMeta?.type, chat.type, meta.type, session.type].find(
    (value) => typeof value === 'string' && value,
  );
  return {
    isGroup: typeof type === 'string' && type.toLowerCase() === 'group',
    membersCount:
      countOf(groupValueOf(activeMeta, record, ['members_count', 'participants_count'])) ?? participants.length,
    outsideTotal: countOf(groupValueOf(activeMeta, record, ['external_group_members_count'])) ?? outside.length,
    outsideActive:
      countOf(groupValueOf(activeMeta, record, ['external_group_members_active_count'])) ??
      outside.filter((member) => member.active === 1).length,
    membersHidden: oneFlag(groupValueOf(activeMeta, record, ['members_hidden'])),
    groupBots: records(groupValueOf(activeMeta, record, ['group_bots'])),
    availableSenders: records(groupValueOf(activeMeta, record, ['available_bot_senders'])),
  };
}

/** The identities of the group's bots (`identity_id`, `identityId`, else a numeric `id`). */
export function botIdentitiesOf(bots: readonly AnyRecord[]): number[] {
  return bots.flatMap((bot) => {
    const identity = numberOrNull(bot.identity_id ?? bot.identityId ?? bot.id);
    return identity !== null && identity > 0 ? [identity] : [];
  });
}

// ---- the group tab's own reads ---------------------------------------------------------------------------------

export interface GroupIdentity {
  /** The meta's `chatName`, else the record's `chat_name` (`session_meta`, `session`, camelCase forms); '' for none. */
  name: string;
  avatar: string;
  membersCount: number | null;
  membersHidden: boolean;
  commentsEnabled: boolean;
}

function onFlag(value: unknown): boolean {
  if (typeof value === 'number') return value === 1;
  return value === true || value === '1';
}

export function groupIdentityOf(activeMeta: AnyRecord | null, record: AnyRecord | null): GroupIdentity {
  const { meta, session } = placesOf(record);
  const name = [activeMeta?.chatName, meta.chat_name, session.chat_name, meta.chatName, session.chatName]
    .map(text)
    .find(Boolean);
  const count = countOf(groupValueOf(activeMeta, record, ['members_count', 'participants_count']));
  const metaUsers = Array.isArray(activeMeta?.users) ? activeMeta.users.length : null;
  const participants = groupParticipantsOf(record, null).length;
  return {
    name: name ?? '',
    avatar: text(activeMeta?.chatIcon) || text(session.chat_icon) || text(meta.chat_icon),
    membersCount: count ?? metaUsers ?? (participants > 0 ? participants : null),
    membersHidden: onFlag(groupValueOf(activeMeta, record, ['members_hidden'])),
    commentsEnabled: onFlag(groupValueOf(activeMeta, record, ['comments_enabled'])),
  };
}

// ---- the user search -------------------------------------------------------------------------------------------

export interface UserSearchEntry {
  id: string;
  person_id: number | null;
  name: string;
  role: string;
  kind: string;
  identity_id: number | null;
}

/** The entries of a `users` answer: its `data` when a list, else the answer itself when a list. */
export function userSearchEntriesOf(answer: unknown): UserSearchEntry[] {
  const root = asRecord(answer);
  const list = Array.isArray(root?.data) ? root.data : Array.isArray(answer) ? answer : [];
  return records(list).map((entry) => ({
    id: scalarText(entry.id),
    person_id: numberOrNull(entry.person_id),
    name: text(entry.name),
    role: text(entry.role),
    kind: text(entry.kind).toLowerCase(),
    identity_id: numberOrNull(entry.identity_id ?? entry.identityId),
  }));
}

// ---- a changed session ---------------------------------------------------------------------------------------

/** The `session` of a group operation's answer, when it carries one. */
export function answerSessionOf(answer: unknown): AnyRecord | null {
  return asRecord(asRecord(answer)?.session);
}

/** The active meta a changed session projects: type, name, icon, users and the counts. */
export function metaOfSession(session: AnyRecord): AnyRecord {
  const meta: AnyRecord = {};
  const users = Array.isArray(session.participants) ? session.participants : session.users;
  const fields: [string, unknown][] = [
    ['type', session.type],
    ['chatName', session.chat_name],
    ['chatIcon', session.chat_icon],
    ['users', Array.isArray(users) ? users : undefined],
    ['members_hidden', session.members_hidden],
    ['members_count', session.members_count],
    ['participants_count', session.participants_count],
  ];
  for (const [key, value] of fields) if (isPresent(value)) meta[key] = value;
  return meta;
}
