// What the composer reads from the chat record and the permissions: send-as choices, bot commands, the self chat,
// the compose gate and whether writing is blocked. Pure functions over backend records.
import { asRecord, type AnyRecord } from '../../../api/records';

export function flagOn(value: unknown): boolean {
  if (value === true || value === 1) return true;
  return typeof value === 'string' && ['1', 'true', 'yes', 'on'].includes(value.trim().toLowerCase());
}

function lower(value: unknown): string {
  return typeof value === 'string' ? value.trim().toLowerCase() : '';
}

function text(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

export function sessionMetaOf(chatData: unknown): AnyRecord {
  const chat = asRecord(chatData) ?? {};
  return asRecord(chat.session_meta) ?? asRecord(chat.sessionMeta) ?? asRecord(chat.session) ?? {};
}

export function isGroupChat(chatData: unknown): boolean {
  const chat = asRecord(chatData) ?? {};
  const meta = sessionMetaOf(chat);
  const type = lower(meta.type) || lower(asRecord(chat.session)?.type) || lower(chat.type);
  return type === 'group';
}

export function isExternalGroup(chatData: unknown): boolean {
  const meta = sessionMetaOf(chatData);
  const owner = asRecord(meta.transport_owner) ?? {};
  if (lower(owner.source) === 'external_binding' || text(owner.external_chat_id)) return true;
  return Number(meta.external_group_members_count) > 0;
}

// ---- self chat ---------------------------------------------------------------------------------------------------

const SELF_KINDS = ['favorites', 'self_chat'];

function placeMarksSelf(place: AnyRecord): boolean {
  if (flagOn(place.is_self_chat) || flagOn(place.isSelfChat)) return true;
  if (SELF_KINDS.includes(lower(place.conversation_kind)) || SELF_KINDS.includes(lower(place.chat_kind))) return true;
  if (SELF_KINDS.includes(lower(place.source))) return true;
  const root = lower(place.root_context_key);
  return root.startsWith('self_chat:') || root.startsWith('favorites:');
}

export function isSelfChatData(chatData: unknown, prop = false): boolean {
  if (prop) return true;
  const chat = asRecord(chatData);
  if (!chat) return false;
  const places = [chat, asRecord(chat.session_meta), asRecord(chat.sessionMeta), asRecord(chat.session)];
  return places.some((place) => place !== null && placeMarksSelf(place));
}

// ---- send as -----------------------------------------------------------------------------------------------------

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
        const id = text(sender.id) || (identity > 0 ? `bot:${identity}` : 'bot');
        const label =
          text(sender.label) || text(bot?.label) || text(bot?.name) || (identity > 0 ? `Бот #${identity}` : 'Бот');
        return { ...sender, kind: 'bot', id, label };
      });
    return external ? bots : [{ ...OPERATOR_OPTION }, ...bots];
  }
  const listed = Array.isArray(meta.send_as_options) ? meta.send_as_options : [];
  return listed
    .map(asRecord)
    .filter((option): option is AnyRecord => option !== null)
    .filter((option) => !external || lower(option.kind) === 'bot')
    .map((option) => ({
      ...option,
      id: text(option.id),
      kind: text(option.kind) || 'bot',
      label: text(option.label) || (lower(option.kind) === 'operator' ? 'Оператор' : 'Бот'),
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
  const type = lower(meta.type) || lower(chat.type);
  const botCode = text(meta.bot_service_code) || text(chat.bot_service_code);
  const kind = lower(meta.conversation_kind) || lower(chat.conversation_kind);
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
    sender = participants.map(asRecord).find((entry) => lower(entry?.role) === 'bot') ?? null;
  }
  if (!sender) return null;
  const name = text(sender.name) || text(sender.userName) || text(sender.label) || botCode;
  return name ? { name, avatar: sender.avatar ?? null } : null;
}

/** What every send of a group chat carries for the chosen sender. */
export function sendOverridesOf(isGroup: boolean, option: SendAsOption | null): AnyRecord {
  if (!isGroup || !option) return {};
  if (option.kind === 'bot') {
    const overrides: AnyRecord = { send_as: 'bot' };
    if (Number(option.identity_id) > 0) overrides.send_as_bot_identity_id = Number(option.identity_id);
    if (text(option.bot_service_code)) overrides.send_as_bot_service_code = text(option.bot_service_code);
    return overrides;
  }
  return { send_as: 'operator' };
}

// ---- bot commands ------------------------------------------------------------------------------------------------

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
    commands.push({ command, description: text(record?.description) || text(record?.title) || command });
  }
  return commands;
}

// ---- compose permission and gate ---------------------------------------------------------------------------------

export const GATE_TEXTS: Record<string, { long: string; short: string }> = {
  recipient_blocked: {
    long: 'Получатель запретил сообщения от этого канала — отправка недоступна. Она включится сама, как только он снова напишет или разрешит переписку.',
    short: 'Отправка недоступна',
  },
  conversation_not_taken: {
    long: 'Диалог никем не ведётся — возьмите его, чтобы ответить.',
    short: 'Сначала возьмите диалог',
  },
  schedule_closed: {
    long: 'Сейчас нерабочее время — сообщения не принимаются.',
    short: 'Сейчас сообщения не принимаются',
  },
};

export const MODE_TEXTS: Record<string, { banner: string; placeholder: string }> = {
  call_speech: { banner: 'Текст прозвучит в разговоре', placeholder: 'Сказать в разговор' },
  call_note: { banner: 'Разговор завершён · пишете заметку', placeholder: 'Заметка к разговору' },
};

export interface ComposePermission {
  allowed: boolean;
  reason: string;
  mode: string;
  action: { endpoint: string; label: string } | null;
  signatureAuto: boolean;
  longText: string;
  shortText: string;
}

export interface AclLike {
  status?: string;
  capabilities?: { write?: boolean };
  compose?: unknown;
  schedule?: unknown;
}

export function composePermissionOf(acl: AclLike): ComposePermission {
  const compose = asRecord(acl.compose) ?? {};
  const reason = text(compose.reason);
  const action = asRecord(compose.action);
  const endpoint = text(action?.endpoint);
  const texts = GATE_TEXTS[reason];
  let longText = texts?.long ?? '';
  if (reason === 'schedule_closed') longText = text(asRecord(acl.schedule)?.closed_text) || longText;
  return {
    allowed: compose.allowed !== false,
    reason,
    mode: text(compose.mode),
    action: endpoint ? { endpoint, label: text(action?.label) || 'Продолжить' } : null,
    signatureAuto: asRecord(compose.signature)?.auto === true,
    longText,
    shortText: texts?.short ?? '',
  };
}

export function isWriteBlocked(acl: AclLike, selfChat: boolean): boolean {
  if (!composePermissionOf(acl).allowed) return true;
  if (selfChat) return false;
  return acl.status === 'loading' || (acl.status === 'success' && acl.capabilities?.write === false);
}

export function placeholderOf(acl: AclLike, selfChat: boolean): string {
  const permission = composePermissionOf(acl);
  if (!selfChat && acl.status === 'loading' && permission.allowed) return 'Проверяем доступ…';
  if (isWriteBlocked(acl, selfChat)) return permission.shortText || 'Нет прав писать в этот чат';
  const mode = MODE_TEXTS[permission.mode];
  if (mode) return mode.placeholder;
  return selfChat ? 'Сообщение в Избранное' : 'Сообщение';
}
