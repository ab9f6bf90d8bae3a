// What the chat window shows, computed from the store's chat slice: the chat record (or a provisional one built from
// the meta the list handed over), the bot mode, the side panel's inputs and the window's status.
import { shallowEqual } from 'react-redux';
import { asRecord, type AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import type { ChatState } from '../../store/chatSlice';
import { useAppSelector } from '../../store/hooks';

export type ChatWindowStatus = 'empty' | 'error' | 'loading' | 'success' | 'idle';

export interface ModeData {
  mode: string;
  session_id: string;
  bot_service_code: string;
  can_manage: unknown;
  bot_runtime?: AnyRecord;
}

export interface ChatWindowData {
  chatId: string;
  chatData: AnyRecord | null;
  resolvedChatData: AnyRecord | null;
  hasResolvedChatData: boolean;
  modeData: ModeData | null;
  sidebarData: AnyRecord | null;
  sidebarMeta: AnyRecord | null;
  sidebarModeData: ModeData | null;
  isSidebarStale: boolean;
  showSidebarSkeleton: boolean;
  chatStatus: ChatWindowStatus;
  error: { message: string } | null;
  sessionId: string;
}

function text(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return '';
}

/** The bot code a session key of the "@code:…" form carries. */
function botCodeOfKey(key: string): string {
  if (!key.startsWith('@')) return '';
  const colon = key.indexOf(':');
  return colon > 1 ? key.slice(1, colon).trim() : '';
}

export function provisionalChatData(meta: AnyRecord, chatId: string): AnyRecord {
  const sessionId = toSessionKey(meta.session_id) || chatId;
  const botCode = text(meta.bot_service_code) || botCodeOfKey(sessionId);
  const botRuntime =
    meta.bot_runtime ??
    (botCode ? { bot_service_code: botCode, session_id: sessionId, effective_mode: '' } : undefined);
  const users = Array.isArray(meta.users) ? meta.users : [];
  const sessionMeta: AnyRecord = {
    session_id: sessionId,
    type: meta.type,
    chat_name: meta.chatName,
    chat_icon: meta.chatIcon,
    bot_service_code: botCode || undefined,
    is_connected: meta.is_connected,
    members_hidden: meta.members_hidden,
    comments_enabled: meta.comments_enabled,
    members_count: meta.members_count,
    participants_count: meta.participants_count,
    is_self_chat: meta.is_self_chat,
    chat_kind: meta.chat_kind,
    self_chat: meta.self_chat,
    bot_runtime: botRuntime,
  };
  return {
    __provisional: true,
    session_id: sessionId,
    type: meta.type,
    is_self_chat: meta.is_self_chat,
    chat_kind: meta.chat_kind,
    self_chat: meta.self_chat,
    session_meta: sessionMeta,
    session: { ...sessionMeta, participants: users },
    participants_all: users,
    participants: users,
  };
}

export function modeDataOf(record: AnyRecord | null, chatId: string, firstModule: unknown, resolved: boolean) {
  if (!record) return null;
  const meta = asRecord(record.session_meta) ?? {};
  const session = asRecord(record.session) ?? {};
  const runtime = asRecord(meta.bot_runtime) ?? asRecord(record.bot_runtime) ?? asRecord(session.bot_runtime);
  if (runtime) {
    return {
      mode: text(runtime.effective_mode) || text(runtime.session_mode) || text(runtime.default_mode),
      session_id:
        toSessionKey(runtime.session_id) ||
        toSessionKey(session.session_id) ||
        toSessionKey(record.session_id) ||
        chatId,
      bot_service_code: text(runtime.bot_service_code),
      can_manage: runtime.can_manage,
      bot_runtime: runtime,
    } satisfies ModeData;
  }
  if (!resolved) return null;
  const legacy = asRecord(asRecord(asRecord(firstModule)?.data)?.mode);
  if (!legacy) return null;
  return {
    mode: text(legacy.mode),
    session_id: toSessionKey(legacy.session_id) || chatId,
    bot_service_code: text(legacy.bot_service_code),
    can_manage: legacy.can_manage,
  } satisfies ModeData;
}

type ChatSlice = Pick<
  ChatState,
  | 'chatId'
  | 'chatWindow'
  | 'activeChatMeta'
  | 'staleChatWindow'
  | 'staleActiveChatMeta'
  | 'status'
  | 'error'
  | 'chatModules'
>;

export function chatWindowDataOf(chat: ChatSlice): ChatWindowData {
  const chatId = chat.chatId ?? '';
  const resolved = asRecord(chat.chatWindow);
  const meta = asRecord(chat.activeChatMeta);
  const provisional =
    !resolved && meta && chatId && toSessionKey(meta.session_id) === toSessionKey(chatId)
      ? provisionalChatData(meta, chatId)
      : null;
  const chatData = resolved ?? provisional;
  const firstModule = chat.chatModules?.[0];
  const modeData = modeDataOf(chatData, chatId, firstModule, !!resolved);
  const stale = asRecord(chat.staleChatWindow);
  const loading = chat.status === 'loading';
  const sidebarData = resolved ?? stale;
  const sidebarMeta = resolved ? meta : asRecord(chat.staleActiveChatMeta);
  const sidebarModeData = resolved ? modeData : modeDataOf(stale, chatId, undefined, false);
  let chatStatus: ChatWindowStatus;
  if (!chatId && !chatData) chatStatus = 'empty';
  else if (chat.status === 'failed') chatStatus = 'error';
  else if (loading) chatStatus = 'loading';
  else if (chatData) chatStatus = 'success';
  else chatStatus = 'idle';
  return {
    chatId,
    chatData,
    resolvedChatData: resolved,
    hasResolvedChatData: !!resolved,
    modeData,
    sidebarData,
    sidebarMeta,
    sidebarModeData,
    isSidebarStale: loading && !resolved && !!stale,
    showSidebarSkeleton: loading && !resolved && !stale && !!chatId,
    chatStatus,
    error: chat.error !== undefined && chat.error !== null ? { message: String(chat.error) } : null,
    sessionId: chatId || modeData?.session_id || '',
  };
}

export function useChatWindowData(): ChatWindowData {
  const slice = useAppSelector(
    (state) => ({
      chatId: state.chat.chatId,
      chatWindow: state.chat.chatWindow,
      activeChatMeta: state.chat.activeChatMeta,
      staleChatWindow: state.chat.staleChatWindow,
      staleActiveChatMeta: state.chat.staleActiveChatMeta,
      status: state.chat.status,
      error: state.chat.error,
      chatModules: state.chat.chatModules,
    }),
    shallowEqual,
  );
  return chatWindowDataOf(slice);
}

// ---- self chat -----------------------------------------------------------------------------------------------

const TRUE_WORDS = ['1', 'true', 'yes', 'on', 'y'];

function truthy(value: unknown): boolean {
  if (value === true || value === 1) return true;
  return typeof value === 'string' && TRUE_WORDS.includes(value.trim().toLowerCase());
}

function firstPresent(places: AnyRecord[], ...keys: string[]): unknown {
  for (const place of places) {
    for (const key of keys) {
      const value = place[key];
      if (value !== undefined && value !== null) return value;
    }
  }
  return undefined;
}

/** The user's own saved-messages chat ("Избранное"), from the meta and the chat record together. */
export function isSelfChatWindow(record: AnyRecord | null, meta: AnyRecord | null): boolean {
  const chat = record ?? {};
  const places = [
    meta ?? {},
    chat,
    asRecord(chat.session_meta) ?? asRecord(chat.sessionMeta) ?? {},
    asRecord(chat.session) ?? {},
    asRecord(chat.self_chat) ?? asRecord(chat.selfChat) ?? {},
  ];
  if (places.some((place) => truthy(place.is_self_chat) || truthy(place.isSelfChat))) return true;
  const kind = text(firstPresent(places, 'chat_kind', 'chatKind')).toLowerCase();
  if (kind === 'favorites' || kind === 'self_chat') return true;
  const source = text(firstPresent(places, 'source')).toLowerCase();
  if (source === 'favorites' || source === 'self_chat') return true;
  const root = text(firstPresent(places, 'root_context_key', 'rootContextKey')).toLowerCase();
  return root.startsWith('self_chat:') || root.startsWith('favorites:');
}
