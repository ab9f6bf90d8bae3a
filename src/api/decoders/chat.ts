// The chat record the chat list and chat window show, built from a raw chat or session record of the backend.
import { asRecord, isNonEmptyRecord, type AnyRecord } from '../../lib/object';
import {
  firstFilled,
  firstPresent,
  firstString,
  firstText,
  isPresent,
  looseText,
  parseFlag,
  pluralRu,
  scalarText,
  stringOrNumberText,
} from '../../lib/values';
import { getMyPersonId } from '../person';
import { preferredChatNameOf } from '../sessionKeys';
import { payloadOf } from './envelope';

export const CHAT_TEXTS = {
  untitled: 'Без названия',
  participants: 'Участники',
  bot: 'Бот',
  favorites: 'Избранное',
  favoritesSubtitle: 'Сохранённые сообщения',
} as const;

const STAFF_ROLES = new Set(['operator', 'admin', 'owner', 'staff', 'manager']);
const TRANSPORT_LABELS = [
  'telegram user api',
  'telegram userapi',
  'telegram:userapi',
  'telegram bot api',
  'telegram botapi',
  'telegram:botapi',
  'max user api',
  'max userapi',
  'max:userapi',
  'max bot api',
  'max botapi',
  'max:botapi',
  'whatsapp waapi',
  'whatsapp:waapi',
  'whatsapp user api',
  'vk bot api',
  'vk botapi',
  'vk:botapi',
];
const WEB_CHAT_LABELS = new Set(['web', 'dezavu', 'web:qzchat', 'веб', 'вебчат']);

export { parseFlag };

export function participantsWord(count: number): string {
  return pluralRu(count, ['участник', 'участника', 'участников']);
}

function firstRecord(...values: unknown[]): AnyRecord {
  for (const value of values) {
    const record = asRecord(value);
    if (record) return record;
  }
  return {};
}

// ---- self chats ----------------------------------------------------------------------------------------------

/** The record's self-chat record (`self_chat`, else `selfChat`), or null. */
export function selfChatRecordOf(record: AnyRecord): AnyRecord | null {
  return asRecord(record.self_chat) ?? asRecord(record.selfChat);
}

export function isSelfChat(raw: unknown): boolean {
  const record = asRecord(raw) ?? {};
  const meta = firstRecord(record.session_meta, record.sessionMeta);
  const session = firstRecord(record.session);
  const self = selfChatRecordOf(record) ?? {};
  const places = [record, meta, session, self];
  if (places.some((place) => parseFlag(place.is_self_chat) || parseFlag(place.isSelfChat))) return true;
  const kindSources = [record, meta, session].flatMap((place) => [
    place.conversation_kind,
    place.conversationKind,
    place.chat_kind,
    place.chatKind,
  ]);
  kindSources.push(self.conversation_kind, self.conversationKind, self.chat_kind);
  const kind = looseText(firstPresent(...kindSources)).toLowerCase();
  if (kind === 'favorites' || kind === 'self_chat') return true;
  const source = looseText(firstPresent(...places.map((place) => place.source))).toLowerCase();
  if (source === 'favorites' || source === 'self_chat') return true;
  const rootKey = looseText(
    firstPresent(...places.flatMap((place) => [place.root_context_key, place.rootContextKey])),
  ).toLowerCase();
  // A "self_chat" record alone says nothing: every row's open meta carries the default one.
  return rootKey.startsWith('self_chat:') || rootKey.startsWith('favorites:');
}

export function isExternalSelfChat(raw: unknown): boolean {
  const record = asRecord(raw) ?? {};
  const places = [record, firstRecord(record.session_meta, record.sessionMeta), firstRecord(record.session)];
  if (places.some((place) => parseFlag(place.is_external_self_chat) || parseFlag(place.isExternalSelfChat))) {
    return true;
  }
  const found = places
    .flatMap((place) => [place.external_self_chat, place.externalSelfChat])
    .find((value) => asRecord(value));
  return isNonEmptyRecord(found);
}

// ---- title, icon and presence ---------------------------------------------------------------------------------

function providerFields(record: AnyRecord) {
  const pick = (...keys: string[]) => firstFilled(...keys.map((key) => record[key])) ?? null;
  return {
    providerIcon: pick('providerIcon', 'provider_icon', 'channelIcon', 'channel_icon'),
    providerTitle: pick('providerTitle', 'provider_title', 'channelTitle', 'channel_title'),
    providerCode: pick('providerCode', 'provider_code', 'channelCode', 'channel_code'),
    providerProvider: pick('providerProvider', 'provider_provider'),
  };
}

function isWebChatLabel(label: string): boolean {
  return WEB_CHAT_LABELS.has(label.replace(/[\s_-]+/g, '').toLowerCase());
}

interface Presentation {
  title: string;
  icon: string;
  online: boolean;
}

function present(raw: AnyRecord, personId: number | null): Presentation & { bots: AnyRecord[] } {
  const selfChat = isSelfChat(raw);
  const users = (Array.isArray(raw.users) ? raw.users : []).filter((user): user is AnyRecord => !!asRecord(user));
  let participants = selfChat ? [] : users;
  if (personId !== null && personId !== undefined) {
    participants = participants.filter((user) => Number(user.person_id) !== personId);
  }
  participants = participants.filter((user) => user.active !== 0 && user.active !== '0');
  const bots = participants.filter((user) => user.role === 'bot');
  const people = participants.filter((user) => user.role !== 'bot');

  const provider = providerFields(raw);
  const code = looseText(provider.providerCode).toLowerCase();
  const providerName = looseText(provider.providerProvider).toLowerCase();
  const labels = [code, providerName, looseText(provider.providerTitle).toLowerCase()].filter(Boolean);
  const accountUuid = looseText(raw.channel_account_uuid ?? raw.channelAccountUuid);
  const external =
    !(labels.length > 0 && labels.every(isWebChatLabel)) &&
    (Boolean(accountUuid) ||
      !!asRecord(raw.transport_binding ?? raw.transportBinding) ||
      !!asRecord(raw.transport_route ?? raw.transportRoute) ||
      labels.length > 0);

  const nonPerson = new Set(TRANSPORT_LABELS);
  const providerTitle = looseText(provider.providerTitle).toLowerCase();
  if (providerTitle) nonPerson.add(providerTitle);
  for (const person of people) {
    if (STAFF_ROLES.has(looseText(person.role).toLowerCase())) {
      const name = looseText(person.user_name).toLowerCase();
      if (name) nonPerson.add(name);
    }
  }
  if (code && providerName) {
    nonPerson.add(`${code} ${providerName}`);
    nonPerson.add(`${code}:${providerName}`);
    nonPerson.add(`${code} ${providerName.replace('userapi', 'user api').replace('botapi', 'bot api')}`);
  }
  const isNonPersonName = (value: unknown) => {
    const text = looseText(value).toLowerCase();
    return text !== '' && nonPerson.has(text);
  };

  const aggregate = asRecord(raw.person_aggregate ?? raw.personAggregate) ?? {};
  const aggregateId = Number(aggregate.person_id) || 0;
  let aggregateTitle = looseText(aggregate.title);
  let aggregateAvatar = looseText(aggregate.avatar);
  if (external && (STAFF_ROLES.has(looseText(aggregate.role).toLowerCase()) || isNonPersonName(aggregate.title))) {
    aggregateTitle = '';
    aggregateAvatar = '';
  }

  const counterparts = external
    ? people.filter(
        (person) => !STAFF_ROLES.has(looseText(person.role).toLowerCase()) && !isNonPersonName(person.user_name),
      )
    : people;
  const rank = (person: AnyRecord) => {
    const role = looseText(person.role).toLowerCase();
    if (role === 'customer') return 0;
    if (role === 'user' || role === 'member') return 1;
    if (STAFF_ROLES.has(role)) return 3;
    return 2;
  };
  let counterpart: AnyRecord | undefined;
  if (aggregateId > 0) counterpart = counterparts.find((person) => Number(person.person_id) === aggregateId);
  if (!counterpart) {
    for (const person of counterparts) if (!counterpart || rank(person) < rank(counterpart)) counterpart = person;
  }

  let title = looseText(raw.chatName ?? raw.chat_name);
  let icon = looseText(raw.chatIcon ?? raw.chat_icon);
  let online = false;
  const heading = external && isNonPersonName(title) ? '' : title;
  const isGroup = raw.type === 'group';

  if (isGroup) {
    if (!title) {
      if (people.length) {
        const first = looseText(people[0].user_name);
        const others = people.length - 1;
        title = others > 0 ? `${first || CHAT_TEXTS.participants} +${others} ${participantsWord(others)}` : first;
        title = title || CHAT_TEXTS.untitled;
      } else if (bots.length) {
        title = looseText(bots[0].user_name) || CHAT_TEXTS.untitled;
      } else {
        title = CHAT_TEXTS.untitled;
      }
    }
    if (!icon) icon = [...people, ...bots].map((user) => looseText(user.avatar)).find(Boolean) ?? '';
    online = people.some((person) => parseFlag(person.is_online));
  } else if (counterpart || aggregateTitle) {
    title = aggregateTitle || looseText(counterpart?.user_name) || heading || CHAT_TEXTS.untitled;
    icon = aggregateAvatar || looseText(counterpart?.avatar) || (heading ? icon : '');
    online = parseFlag(counterpart?.is_online);
  } else if (bots.length && !people.length) {
    const bot = (external ? bots.find((entry) => !isNonPersonName(entry.user_name)) : undefined) ?? bots[0];
    title = heading || looseText(bot.user_name) || CHAT_TEXTS.untitled;
    icon = looseText(bot.avatar);
    online = parseFlag(bot.is_online);
  } else {
    title = heading || preferredChatNameOf(raw) || CHAT_TEXTS.untitled;
    icon = heading ? icon : '';
    online = false;
  }

  if (selfChat) {
    title = looseText(selfChatRecordOf(raw)?.title) || CHAT_TEXTS.favorites;
    icon = looseText(raw.chatIcon ?? raw.chat_icon);
    online = false;
  } else if (isExternalSelfChat(raw)) {
    title = looseText(firstRecord(raw.external_self_chat, raw.externalSelfChat).title) || CHAT_TEXTS.favorites;
    icon = looseText(raw.chatIcon ?? raw.chat_icon);
    online = false;
  } else if (isGroup) {
    title = preferredChatNameOf(raw) || title;
  }
  return { title, icon, online, bots };
}

// ---- the record ----------------------------------------------------------------------------------------------

function emptyLastMessage(): AnyRecord {
  return { id: 0, text: '', date: '', files: [], linkPreview: false, isOwn: false, sends: [] };
}

function startTimeOf(raw: AnyRecord): Date {
  if (raw.startTime instanceof Date) return raw.startTime;
  for (const value of [raw.start_time, raw.created_at]) {
    if (value === null || value === undefined || value === '') continue;
    const date = new Date(typeof value === 'string' && !value.includes('T') ? value.replace(' ', 'T') : String(value));
    if (!Number.isNaN(date.getTime())) return date;
  }
  return new Date();
}

function listPrefsOf(raw: AnyRecord, selfChat: boolean) {
  const prefs = firstRecord(raw.list_prefs, raw.listPrefs);
  const color = firstPresent(prefs.color_token, prefs.colorToken);
  const order = Number(firstPresent(prefs.pin_order, prefs.pinOrder));
  return {
    is_pinned: selfChat ? false : parseFlag(firstPresent(prefs.is_pinned, prefs.isPinned)),
    pin_order: selfChat || !Number.isFinite(order) ? 0 : order,
    color_token: typeof color === 'string' && color ? color : null,
  };
}

function camelOrSnake(raw: AnyRecord, snake: string, camel: string): unknown {
  return firstPresent(raw[snake], raw[camel]) ?? null;
}

function trimmedKind(...values: unknown[]): string | undefined {
  const text = looseText(firstPresent(...values));
  return text || undefined;
}

export type ChatRecord = AnyRecord & {
  id: string;
  chatName: string;
  chatIcon: string;
  isOnline: boolean;
  type: 'group' | 'private';
  bots: Array<{ name: string; avatar: unknown; person_id: unknown }>;
};

export function normalizeChat(rawInput: unknown, personId: number | null = getMyPersonId()): ChatRecord {
  const raw = asRecord(rawInput) ?? {};
  const selfChat = isSelfChat(raw);
  const { title, icon, online, bots } = present(raw, personId);
  const provider = providerFields(raw);
  const record: AnyRecord = { ...raw };
  record.id = String(firstPresent(raw.id, raw.session_id, raw.session_key) ?? '');
  record.lastMessage = firstPresent(raw.lastMessage, raw.last_message) ?? emptyLastMessage();
  record.participants = [];
  record.startTime = startTimeOf(raw);
  record.type = raw.type === 'group' ? 'group' : 'private';
  record.list_prefs = listPrefsOf(raw, selfChat);
  record.chatName = title;
  record.chatIcon = icon;
  record.isOnline = online;
  Object.assign(record, provider);
  record.channel_account_uuid = camelOrSnake(raw, 'channel_account_uuid', 'channelAccountUuid');
  record.transport_binding = camelOrSnake(raw, 'transport_binding', 'transportBinding');
  record.transport_route = camelOrSnake(raw, 'transport_route', 'transportRoute');
  record.person_aggregate = selfChat ? null : camelOrSnake(raw, 'person_aggregate', 'personAggregate');
  if (selfChat) record.is_self_chat = true;
  else delete record.is_self_chat;
  if (isExternalSelfChat(raw)) record.is_external_self_chat = true;
  else delete record.is_external_self_chat;
  record.external_self_chat = camelOrSnake(raw, 'external_self_chat', 'externalSelfChat');
  const chatKind = selfChat ? 'favorites' : trimmedKind(raw.chat_kind, raw.chatKind);
  if (chatKind) record.chat_kind = chatKind;
  else delete record.chat_kind;
  const conversationKind = selfChat
    ? 'favorites'
    : trimmedKind(raw.conversation_kind, raw.conversationKind, raw.chat_kind, raw.chatKind);
  if (conversationKind) record.conversation_kind = conversationKind;
  else delete record.conversation_kind;
  if (selfChat) {
    const own = asRecord(raw.self_chat);
    record.self_chat = isNonEmptyRecord(own)
      ? own
      : { title: CHAT_TEXTS.favorites, subtitle: CHAT_TEXTS.favoritesSubtitle, p2p_enabled: true };
  } else {
    record.self_chat = camelOrSnake(raw, 'self_chat', 'selfChat');
  }
  record.bots = selfChat
    ? []
    : bots.map((bot) => ({
        name: looseText(bot.user_name) || CHAT_TEXTS.bot,
        avatar: bot.avatar || null,
        person_id: bot.person_id,
      }));
  return record as ChatRecord;
}

export function chatPresentation(raw: unknown, personId?: number | null) {
  const chat = normalizeChat({ ...(asRecord(raw) ?? {}), type: 'private' }, personId ?? getMyPersonId());
  return { title: chat.chatName, avatarUrl: chat.chatIcon, isOnline: chat.isOnline };
}

// ---- the ids a list row goes by -----------------------------------------------------------------------------

const KEY_FIELDS = ['session_id', 'session_key', 'sessionKey', 'chat_session_key', 'chatSessionKey', 'id'] as const;
const TYPING_EXTRA_FIELDS = ['chat_session_id', 'chatSessionId', 'session_pk'] as const;

function looksLikeSessionKey(value: string): boolean {
  if (!value) return false;
  if (value.startsWith('SESSION-')) return true;
  if (value.startsWith('@') && value.indexOf(':') > 0) return true;
  return !/^\d+$/.test(value);
}

/** The key a row goes by for selection, drafts, pins and menus: its first session-key-like id, else its id. */
export function listRowKey(row: AnyRecord): string {
  for (const field of KEY_FIELDS) {
    const value = scalarText(row[field]);
    if (looksLikeSessionKey(value)) return value;
  }
  return scalarText(row.session_id) || scalarText(row.id);
}

/** Every id the row may be named by (the active chat and typing entries use any of them). */
export function rowIds(row: AnyRecord, withTyping = false): string[] {
  const fields: readonly string[] = withTyping ? [...KEY_FIELDS, ...TYPING_EXTRA_FIELDS] : KEY_FIELDS;
  const ids = fields.map((field) => scalarText(row[field])).filter(Boolean);
  return [...new Set(ids)];
}

// ---- fields a list row is read by (a normalized record, or a raw one about to be merged into it) ------------

/** The row's kind as given: `chat_kind`, `chatKind`, `conversation_kind`, `conversationKind`; '' for none. */
export function rowKindOf(row: AnyRecord): string {
  return String(row.chat_kind ?? row.chatKind ?? row.conversation_kind ?? row.conversationKind ?? '');
}

/** The row's list preferences record (`list_prefs`, else `listPrefs`), or an empty one. */
export function rowListPrefsOf(row: AnyRecord): AnyRecord {
  return asRecord(row.list_prefs) ?? asRecord(row.listPrefs) ?? {};
}

/** The row's start time as given: `start_time`, else `startTime`. */
function rowStartTimeOf(row: AnyRecord): unknown {
  return row.start_time ?? row.startTime;
}

/** A row's time value (a Date, or a date text with "T" or a blank between date and time) in ms; else null. */
export function rowTimeOf(value: unknown): number | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : value.getTime();
  if (!isPresent(value) || value === '') return null;
  const text = String(value).trim();
  const time = Date.parse(text.includes('T') || !text.includes(' ') ? text : text.replace(' ', 'T'));
  return Number.isNaN(time) ? null : time;
}

/** What the list sorts a row by: its last message's date, else its start; 0 for neither. */
export function rowSortTimeOf(row: AnyRecord): number {
  const last = asRecord(row.lastMessage) ?? {};
  return rowTimeOf(last.date) ?? rowTimeOf(rowStartTimeOf(row)) ?? 0;
}

/** When a row's last message was written: its date or creation, else the row's last-message time or start. */
export function lastMessageTimeOf(message: AnyRecord, row: AnyRecord): number | null {
  return (
    rowTimeOf(message.date) ??
    rowTimeOf(message.created_at) ??
    rowTimeOf(row.last_message_at) ??
    rowTimeOf(rowStartTimeOf(row))
  );
}

// The list view reads the normalised row's own `list_prefs` only (`normalizeChat` always writes it); a raw row's
// `listPrefs` is read by `rowListPrefsOf`.

/** Whether the list shows the row as pinned: its `list_prefs.is_pinned` is true. */
export function isPinnedRow(row: AnyRecord): boolean {
  return (asRecord(row.list_prefs) ?? {}).is_pinned === true;
}

/** The colour token of the row's `list_prefs`, as given. */
export function rowColorTokenOf(row: AnyRecord): unknown {
  return (asRecord(row.list_prefs) ?? {}).color_token;
}

/** The keys of the pinned rows in list order, the self chat left out. */
export function pinnedRowKeysOf(rows: readonly AnyRecord[]): string[] {
  return rows.filter((row) => isPinnedRow(row) && !isSelfChat(row)).map(listRowKey);
}

/** The row's last message record, or an empty one. */
export function rowLastMessageOf(row: AnyRecord): AnyRecord {
  return asRecord(row.lastMessage) ?? {};
}

/** The row's search hit record: `search_hit`, else `searchHit`. */
export function rowSearchHitOf(row: AnyRecord): AnyRecord | null {
  return asRecord(row.search_hit) ?? asRecord(row.searchHit);
}

/** The row's provider title (a number too, as its text); '' for none. */
export function rowProviderTitleOf(row: AnyRecord): string {
  return stringOrNumberText(row.providerTitle);
}

/** The row's tags that the applied tag filter names (a tag that is not a record counts as an empty one). */
export function filteredTagsOf(row: AnyRecord, tagFilter: readonly number[]): AnyRecord[] {
  return (Array.isArray(row.tags) ? (row.tags as unknown[]) : [])
    .map((tag) => asRecord(tag) ?? {})
    .filter((tag) => tagFilter.includes(Number(tag.id)));
}

/** A row tag's title: its description, else its name; '' for none. */
export function rowTagTitleOf(tag: AnyRecord): string {
  return stringOrNumberText(tag.description) || stringOrNumberText(tag.name);
}

/** A participant's name as given: `user_name`, else `name`. */
export function participantNameOf(user: unknown): unknown {
  const record = asRecord(user);
  return record?.user_name ?? record?.name;
}

/** The unread summary a list answer or a read-state record carries (`unread_summary`, else `unreadSummary`). */
export function unreadSummaryOf(record: AnyRecord): AnyRecord | null {
  return asRecord(record.unread_summary) ?? asRecord(record.unreadSummary);
}

/** The record's bot runtime (a list row or the window record): its own `bot_runtime`, else `session_meta`'s. */
export function botRuntimeOf(record: AnyRecord | null | undefined): AnyRecord | null {
  return asRecord(record?.bot_runtime) ?? asRecord(asRecord(record?.session_meta)?.bot_runtime);
}

/** A bot runtime's mode: the first non-blank of `effective_mode`, `session_mode` and `default_mode`; else ''. */
export function runtimeModeOf(runtime: AnyRecord): string {
  return firstText(runtime.effective_mode, runtime.session_mode, runtime.default_mode) ?? '';
}

/** The title of the row's channel: its provider title, else its site's host; '' for none. */
export function rowChannelTitleOf(row: AnyRecord): string {
  return firstText(row.providerTitle, asRecord(row.site)?.host) ?? '';
}

/** The row's last chat message id: its unread record's, else its last message's (as numbers); 0 for none. */
export function rowLastChatMessageIdOf(row: AnyRecord): number {
  const unread = asRecord(row.unread) ?? {};
  const last = asRecord(row.lastMessage) ?? {};
  return Number(unread.last_chat_message_id) || Number(last.chat_message_id) || 0;
}

/** A bot runtime's name: `bot_name`, else its bot code; '' for none. */
export function runtimeBotNameOf(runtime: AnyRecord): string {
  return firstText(runtime.bot_name, runtime.bot_service_code) ?? '';
}

/** What a channel health record says went wrong: its human text, else its error text or code; '' for none. */
export function healthDetailOf(health: AnyRecord): string {
  return firstText(health.human_text, health.error_text, health.error_code) ?? '';
}

/** The row's channel health record: its own `channel_health`, else `session_meta`'s. */
export function channelHealthOf(row: AnyRecord): AnyRecord | null {
  return asRecord(row.channel_health) ?? asRecord(asRecord(row.session_meta)?.channel_health);
}

/** The row's channel code: the first non-blank of its provider and channel codes, else its transport route's. */
export function rowChannelCodeOf(row: AnyRecord): string {
  const route = asRecord(row.transport_route) ?? asRecord(row.transportRoute) ?? {};
  return firstText(row.providerCode, row.provider_code, row.channelCode, row.channel_code, route.channel) ?? '';
}

/** The row's channel provider: its own, else its transport route's; '' for none. */
export function rowChannelProviderOf(row: AnyRecord): string {
  const route = asRecord(row.transport_route) ?? asRecord(row.transportRoute) ?? {};
  return firstText(row.providerProvider, row.provider_provider, route.provider) ?? '';
}

/** The row's conversation kind, else chat kind, from the row, its `session_meta` or its `session`; lowercase. */
export function rowConversationKindOf(row: AnyRecord): string {
  const places = [row, asRecord(row.session_meta) ?? {}, asRecord(row.session) ?? {}];
  for (const key of ['conversation_kind', 'chat_kind']) {
    const kind = firstText(...places.map((place) => place[key]));
    if (kind) return kind.toLowerCase();
  }
  return '';
}

/** A participant's role: `role`, else `acl_role_code`; lowercase, '' for none. */
export function participantRoleOf(user: AnyRecord): string {
  return (firstText(user.role, user.acl_role_code) ?? '').toLowerCase();
}

/** A person aggregate's title: `title`, `name` or `display_name`; '' for none. */
export function personTitleOf(person: AnyRecord): string {
  return firstText(person.title, person.name, person.display_name) ?? '';
}

/** A participant's name as the window shows it: `userName`, `user_name` or `name` (strings); '' for none. */
export function participantDisplayNameOf(user: AnyRecord): string {
  return firstString(user.userName, user.user_name, user.name) ?? '';
}

/** A participant's name as given (a delivery's addressee): `userName`, `user_name`, else `name`. */
export function rawParticipantNameOf(user: AnyRecord): unknown {
  return user.userName ?? user.user_name ?? user.name;
}

/** A customer's name as the composer gives it: `userName`, `name`, else `user_name` (`name` before `user_name`). */
export function customerNameOf(user: AnyRecord): unknown {
  return user.userName ?? user.name ?? user.user_name;
}

/** A participant's identity as given: `identityId`, else `identity_id`. */
export function participantIdentityOf(user: AnyRecord): unknown {
  return user.identityId ?? user.identity_id;
}

/** A participant's title: `userName`, `display_name` or `name`; '' for none. */
export function participantTitleOf(user: AnyRecord): string {
  return firstText(user.userName, user.display_name, user.name) ?? '';
}

// ---- list answers --------------------------------------------------------------------------------------------

/** The offset of the next page as the list's paging gives it: `next_offset`, else `offset`. */
export function nextOffsetOf(paging: AnyRecord): unknown {
  return paging.next_offset ?? paging.offset;
}

/** The list preferences a preferences answer returns: in its payload, else at its top. */
export function answerListPrefsOf(answer: AnyRecord): AnyRecord | null {
  return asRecord(payloadOf(answer).list_prefs) ?? asRecord(answer.list_prefs);
}
