// What the chat window shows, computed from the store's chat slice: the chat record (or a provisional one built from
// the meta the list handed over), the bot mode, the side panel's inputs and the window's status.
import { shallowEqual } from 'react-redux';
import { isSelfChatWindow, modeDataOf, type ModeData } from '../../api/decoders/chatWindow';
import { asRecord, type AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import { scalarText } from '../../lib/values';
import type { ChatState } from '../../store/chatSlice';
import { useAppSelector } from '../../store/hooks';

export { isSelfChatWindow, modeDataOf, type ModeData };

export type ChatWindowStatus = 'empty' | 'error' | 'loading' | 'success' | 'idle';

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

/** The bot code a session key of the "@code:…" form carries. */
function botCodeOfKey(key: string): string {
  if (!key.startsWith('@')) return '';
  const colon = key.indexOf(':');
  return colon > 1 ? key.slice(1, colon).trim() : '';
}

export function provisionalChatData(meta: AnyRecord, chatId: string): AnyRecord {
  const sessionId = toSessionKey(meta.session_id) || chatId;
  const botCode = scalarText(meta.bot_service_code) || botCodeOfKey(sessionId);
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
