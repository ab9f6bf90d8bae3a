// The chat window decoder: the answer of `data` (its `data` with the answer's `session` is the window record the
// store keeps), the active chat meta drawn from it, and what the window, its side panel and the composer read from
// that record and the meta. Where two screens read a field with different fallbacks, each has its own reader here.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstPresent, flagOn, isPresent, lowerString, parseFlag, scalarText, toText } from '../../lib/values';
import { preferredChatNameOf, toSessionKey } from '../sessionKeys';
import { chatPresentation, customerNameOf, runtimeModeOf, selfChatRecordOf } from './chat';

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

// ---- the window record, as the window reads it -------------------------------------------------------------

/** The user's own saved-messages chat ("Избранное"), from the list's meta and the window record together. */
export function isSelfChatWindow(record: AnyRecord | null, meta: AnyRecord | null): boolean {
  const chat = record ?? {};
  const places = [
    meta ?? {},
    chat,
    asRecord(chat.session_meta) ?? asRecord(chat.sessionMeta) ?? {},
    asRecord(chat.session) ?? {},
    selfChatRecordOf(chat) ?? {},
  ];
  const first = (...keys: string[]) => firstPresent(...places.flatMap((place) => keys.map((key) => place[key])));
  if (places.some((place) => parseFlag(place.is_self_chat) || parseFlag(place.isSelfChat))) return true;
  const kind = scalarText(first('chat_kind', 'chatKind')).toLowerCase();
  if (kind === 'favorites' || kind === 'self_chat') return true;
  const source = scalarText(first('source')).toLowerCase();
  if (source === 'favorites' || source === 'self_chat') return true;
  const root = scalarText(first('root_context_key', 'rootContextKey')).toLowerCase();
  return root.startsWith('self_chat:') || root.startsWith('favorites:');
}

export interface ModeData {
  mode: string;
  session_id: string;
  bot_service_code: string;
  can_manage: unknown;
  bot_runtime?: AnyRecord;
}

/** The bot mode the window shows: its bot runtime (`session_meta`'s, its own, its session's), else the legacy module's. */
export function modeDataOf(record: AnyRecord | null, chatId: string, firstModule: unknown, resolved: boolean) {
  if (!record) return null;
  const meta = asRecord(record.session_meta) ?? {};
  const session = asRecord(record.session) ?? {};
  const runtime = asRecord(meta.bot_runtime) ?? asRecord(record.bot_runtime) ?? asRecord(session.bot_runtime);
  if (runtime) {
    return {
      mode: runtimeModeOf(runtime),
      session_id:
        toSessionKey(runtime.session_id) ||
        toSessionKey(session.session_id) ||
        toSessionKey(record.session_id) ||
        chatId,
      bot_service_code: scalarText(runtime.bot_service_code),
      can_manage: runtime.can_manage,
      bot_runtime: runtime,
    } satisfies ModeData;
  }
  if (!resolved) return null;
  const legacy = asRecord(asRecord(asRecord(firstModule)?.data)?.mode);
  if (!legacy) return null;
  return {
    mode: scalarText(legacy.mode),
    session_id: toSessionKey(legacy.session_id) || chatId,
    bot_service_code: scalarText(legacy.bot_service_code),
    can_manage: legacy.can_manage,
  } satisfies ModeData;
}

/** The window record's participants: the first list of `participants_all`, `session.participants`, `participants`. */
export function windowParticipantsOf(chat: AnyRecord): unknown[] {
  const session = asRecord(chat.session) ?? {};
  return ([chat.participants_all, session.participants, chat.participants].find(Array.isArray) ?? []) as unknown[];
}

export interface WindowPreview {
  group: boolean;
  /** The meta's non-blank `chatName`, else `session_meta`'s non-blank `chat_name`; '' for none. */
  title: string;
  /** Members or participants: the meta's, else `session_meta`'s or the record's, else the participants listed. */
  count: number;
  /** The first participant that is not a bot, else the first one. */
  person: AnyRecord | undefined;
  /** Whether the first participant that is not a bot is online. */
  online: boolean;
  /** `session_meta`'s bot code, else the record's (first present), trimmed. */
  ownBot: string;
  /** A bot chat's name: the meta's `chatName`, else `session_meta`'s `chat_name` (first present), trimmed. */
  botChatName: string;
}

/** What the side panel's card shows of the previous chat while the next one loads (the record and the list's meta). */
export function windowPreviewOf(record: AnyRecord | null, meta: AnyRecord | null): WindowPreview {
  const chat = record ?? {};
  const m = meta ?? {};
  const sessionMeta = asRecord(chat.session_meta) ?? {};
  const users = windowParticipantsOf(chat).map((user) => asRecord(user) ?? {});
  const nonBot = users.find((user) => user.role !== 'bot');
  return {
    group: (m.type ?? chat.type ?? sessionMeta.type) === 'group',
    title: String(m.chatName ?? '').trim() || String(sessionMeta.chat_name ?? '').trim(),
    count:
      Number(m.members_count ?? m.participants_count) ||
      Number(sessionMeta.members_count ?? sessionMeta.participants_count ?? chat.members_count) ||
      users.length,
    person: nonBot ?? users[0],
    online: nonBot ? nonBot.is_online === true || nonBot.is_online === 1 : false,
    ownBot: String(sessionMeta.bot_service_code ?? chat.bot_service_code ?? '').trim(),
    botChatName: String(m.chatName ?? sessionMeta.chat_name ?? '').trim(),
  };
}

/**
 * The participants the composer names customers from: `participants_all`, `participants`, `session.participants`
 * (the first list; the window's own order reads the session's before `participants`, see `windowParticipantsOf`).
 */
function composerParticipantsOf(chatData: unknown): AnyRecord[] {
  const chat = asRecord(chatData) ?? {};
  const list = Array.isArray(chat.participants_all)
    ? chat.participants_all
    : Array.isArray(chat.participants)
      ? chat.participants
      : Array.isArray(asRecord(chat.session)?.participants)
        ? (asRecord(chat.session)?.participants as unknown[])
        : [];
  return list.map(asRecord).filter((entry): entry is AnyRecord => entry !== null);
}

/** The names of the chat's customers, in the chat's order (`customerNameOf`, trimmed; blank ones left out). */
export function customerNamesOf(chatData: unknown): string[] {
  return composerParticipantsOf(chatData)
    .filter((entry) => entry.role === 'customer')
    .map((entry) => String(customerNameOf(entry) ?? '').trim())
    .filter(Boolean);
}

/** The channel account a send to a bot address goes through, from the chat's meta: `to_…`, else its own. */
export function metaChannelAccountOf(meta: AnyRecord): unknown {
  return meta.to_channel_account_uuid ?? meta.channel_account_uuid;
}

// ---- the window record, as the composer reads it ------------------------------------------------------------
// The composer reads the window record through `sessionMetaOf` (`session_meta`, `sessionMeta`, else `session`),
// with non-blank texts ("||"): an empty meta value falls through to the record's own.

export { flagOn };

export function sessionMetaOf(chatData: unknown): AnyRecord {
  const chat = asRecord(chatData) ?? {};
  return asRecord(chat.session_meta) ?? asRecord(chat.sessionMeta) ?? asRecord(chat.session) ?? {};
}

export function isGroupChat(chatData: unknown): boolean {
  const chat = asRecord(chatData) ?? {};
  const meta = sessionMetaOf(chat);
  const type = lowerString(meta.type) || lowerString(asRecord(chat.session)?.type) || lowerString(chat.type);
  return type === 'group';
}

export function isExternalGroup(chatData: unknown): boolean {
  const meta = sessionMetaOf(chatData);
  const owner = asRecord(meta.transport_owner) ?? {};
  if (lowerString(owner.source) === 'external_binding' || scalarText(owner.external_chat_id)) return true;
  return Number(meta.external_group_members_count) > 0;
}

// ---- the composer's reads: self chat ------------------------------------------------------------------------

const SELF_KINDS = ['favorites', 'self_chat'];

function placeMarksSelf(place: AnyRecord): boolean {
  if (flagOn(place.is_self_chat) || flagOn(place.isSelfChat)) return true;
  if (SELF_KINDS.includes(lowerString(place.conversation_kind)) || SELF_KINDS.includes(lowerString(place.chat_kind)))
    return true;
  if (SELF_KINDS.includes(lowerString(place.source))) return true;
  const root = lowerString(place.root_context_key);
  return root.startsWith('self_chat:') || root.startsWith('favorites:');
}

export function isSelfChatData(chatData: unknown, prop = false): boolean {
  if (prop) return true;
  const chat = asRecord(chatData);
  if (!chat) return false;
  const places = [chat, asRecord(chat.session_meta), asRecord(chat.sessionMeta), asRecord(chat.session)];
  return places.some((place) => place !== null && placeMarksSelf(place));
}

// ---- the composer's reads: send as --------------------------------------------------------------------------

export interface SendAsOption extends AnyRecord {
  id: string;
  kind: string;
  label: string;
  identity_id?: unknown;
  bot_service_code?: unknown;
}

export const OPERATOR_OPTION: SendAsOption = {
  id: 'operator',
  kind: 'operator',
  label: 'Оператор',
  identity_id: null,
  bot_service_code: null,
  avatar: null,
  is_default: true,
};

export function sendAsOptionsOf(chatData: unknown): SendAsOption[] {
  const meta = sessionMetaOf(chatData);
  const external = isExternalGroup(chatData);
  const senders = Array.isArray(meta.available_bot_senders) ? meta.available_bot_senders : null;
  if (senders) {
    const groupBots = Array.isArray(meta.group_bots) ? meta.group_bots.map(asRecord).filter(Boolean) : [];
    const bots = senders
      .map(asRecord)
      .filter((sender): sender is AnyRecord => sender !== null)
      .map((sender): SendAsOption => {
        const identity = Number(sender.identity_id);
        const bot = groupBots.find((entry) => Number(entry?.identity_id) === identity && identity > 0);
        const id = scalarText(sender.id) || (identity > 0 ? `bot:${identity}` : 'bot');
        const label =
          scalarText(sender.label) ||
          scalarText(bot?.label) ||
          scalarText(bot?.name) ||
          (identity > 0 ? `Бот #${identity}` : 'Бот');
        return { ...sender, kind: 'bot', id, label };
      });
    return external ? bots : [{ ...OPERATOR_OPTION }, ...bots];
  }
  const listed = Array.isArray(meta.send_as_options) ? meta.send_as_options : [];
  return listed
    .map(asRecord)
    .filter((option): option is AnyRecord => option !== null)
    .filter((option) => !external || lowerString(option.kind) === 'bot')
    .map((option) => ({
      ...option,
      id: scalarText(option.id),
      kind: scalarText(option.kind) || 'bot',
      label: scalarText(option.label) || (lowerString(option.kind) === 'operator' ? 'Оператор' : 'Бот'),
    }));
}

export function defaultSendAsIdOf(chatData: unknown, options: SendAsOption[]): string {
  const declared = sessionMetaOf(chatData).default_send_as;
  if (typeof declared === 'string' && declared) return declared;
  return options.find((option) => typeof option.id === 'string' && option.id)?.id ?? 'operator';
}

export interface PrivateBotSender {
  name: string;
  avatar: unknown;
}

export function privateBotSenderOf(chatData: unknown): PrivateBotSender | null {
  const chat = asRecord(chatData) ?? {};
  const meta = sessionMetaOf(chat);
  const type = lowerString(meta.type) || lowerString(chat.type);
  const botCode = scalarText(meta.bot_service_code) || scalarText(chat.bot_service_code);
  const kind = lowerString(meta.conversation_kind) || lowerString(chat.conversation_kind);
  const privateBot =
    flagOn(meta.is_private_bot_session) ||
    kind === 'private_bot' ||
    kind === 'private_support' ||
    (type === 'private' && botCode !== '');
  if (!privateBot || flagOn(meta.is_own_bot_self_dialog)) return null;
  let sender = asRecord(meta.bot_sender);
  if (!sender) {
    const participants = Array.isArray(chat.participants_all)
      ? chat.participants_all
      : Array.isArray(asRecord(chat.session)?.participants)
        ? (asRecord(chat.session)?.participants as unknown[])
        : [];
    sender = participants.map(asRecord).find((entry) => lowerString(entry?.role) === 'bot') ?? null;
  }
  if (!sender) return null;
  const name = scalarText(sender.name) || scalarText(sender.userName) || scalarText(sender.label) || botCode;
  return name ? { name, avatar: sender.avatar ?? null } : null;
}

// ---- the composer's reads: bot commands ---------------------------------------------------------------------

export interface BotCommand {
  command: string;
  description: string;
}

export function normalizeBotCommand(value: unknown): string {
  const raw = typeof value === 'string' ? value : '';
  const command = raw
    .trim()
    .replace(/^\/+/, '')
    .toLowerCase()
    .replace(/[^a-z0-9_]+/g, '_')
    .replace(/_+/g, '_')
    .replace(/^_+|_+$/g, '');
  return command.length > 32 ? '' : command;
}

function commandListOf(place: AnyRecord | null): unknown[] | null {
  if (!place) return null;
  for (const key of ['bot_commands', 'botCommands']) if (Array.isArray(place[key])) return place[key] as unknown[];
  return null;
}

export function botCommandsOf(chatData: unknown): BotCommand[] {
  const chat = asRecord(chatData);
  if (!chat) return [];
  const data = asRecord(chat.data);
  const places = [
    chat,
    data,
    asRecord(chat.session_meta),
    asRecord(chat.sessionMeta),
    asRecord(data?.session_meta),
    asRecord(data?.sessionMeta),
    asRecord(chat.session),
  ];
  const list = places.map(commandListOf).find((found) => found !== null) ?? [];
  const seen = new Set<string>();
  const commands: BotCommand[] = [];
  for (const item of list) {
    const record = asRecord(item);
    const source = record ? (record.command ?? record.value ?? record.name) : item;
    const command = normalizeBotCommand(source);
    if (!command || seen.has(command)) continue;
    seen.add(command);
    commands.push({ command, description: scalarText(record?.description) || scalarText(record?.title) || command });
  }
  return commands;
}

// ---- the composer's reads: bot start -----------------------------------------------------------------------

/** The bot of a bot's own chat: `session_meta`'s code, else the record's (first present); '' for none. */
export function botServiceCodeOf(chatData: unknown): string {
  const chat = asRecord(chatData) ?? {};
  const meta = sessionMetaOf(chat);
  const raw = String(meta.bot_service_code ?? chat.bot_service_code ?? '')
    .trim()
    .replace(/^@/, '')
    .toUpperCase();
  return ['', 'NULL', 'NONE', '0'].includes(raw) ? '' : raw;
}

/**
 * Whether the chat is a bot's own self-dialog that can be started with a button. Kind and type are read first
 * present (an empty meta value does not fall through, unlike `privateBotSenderOf`).
 */
export function isBotStartChat(chatData: unknown): boolean {
  const chat = asRecord(chatData) ?? {};
  const meta = sessionMetaOf(chat);
  const kind = String(meta.conversation_kind ?? chat.conversation_kind ?? '').toLowerCase();
  const type = String(meta.type ?? chat.type ?? '').toLowerCase();
  const code = botServiceCodeOf(chat);
  const privateBot =
    flagOn(meta.is_private_bot_session) ||
    flagOn(chat.is_private_bot_session) ||
    kind === 'private_bot' ||
    kind === 'private_support' ||
    (type === 'private' && code !== '');
  const ownSelf = flagOn(meta.is_own_bot_self_dialog) || flagOn(chat.is_own_bot_self_dialog);
  return botCommandsOf(chat).length > 0 && privateBot && ownSelf && !isGroupChat(chat) && code !== '';
}
