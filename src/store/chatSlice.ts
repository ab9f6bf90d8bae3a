// The active chat: its key, the window record the backend sends, the meta the header and lists show.
// Opens overlap when the user clicks through chats; one abort controller, the request id and the request key
// keep only the latest open in charge.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { data as chatData, messageDelete, messageEdit, settingsBotMode } from '../api/chatApi';
import { chatPresentation, parseFlag } from '../api/chatRecord';
import { asRecord, type AnyRecord } from '../api/records';
import { learnSessionKey, preferredChatNameOf, rememberPreferredChatName, toSessionKey } from '../api/sessionKeys';
import { chatMessageIdOf } from '../api/messageAdapter';
import { fetchSessionCapabilities } from './chatAclSlice';
import { frameChatOf, onlyFrames } from './realtimeFrames';
import { wsEventReceived } from './wsActions';

export interface ChatState {
  chatId: string;
  chatModules: unknown[];
  chatData?: AnyRecord;
  activeChatMeta?: AnyRecord;
  chatWindow?: AnyRecord;
  staleChatWindow?: AnyRecord;
  staleActiveChatMeta?: AnyRecord;
  requestedKey?: string;
  activeOpenSeq: number;
  activeOpenRequestId?: string;
  screenshotRequest: { session: string; requestedBy: number } | null;
  status: 'idle' | 'loading' | 'failed';
  error?: string;
}

const initialState: ChatState = {
  chatId: '',
  chatModules: [],
  activeOpenSeq: 0,
  screenshotRequest: null,
  status: 'idle',
};

export interface GetChatArg {
  session_id?: unknown;
  user_id?: unknown;
  person_id?: unknown;
  target_type?: unknown;
  target_code?: unknown;
  person_code?: unknown;
  target?: unknown;
  preferred_chat_name?: string;
  channel_account_uuid?: string;
  widget_scope?: unknown;
  soft?: boolean;
}

const PARAM_KEYS = ['user_id', 'person_id', 'target_type', 'target_code', 'person_code', 'target'] as const;

// ---- helpers -------------------------------------------------------------------------------------------------

function present(value: unknown): boolean {
  return value !== undefined && value !== null;
}

function requestKeyOf(arg: GetChatArg): string {
  if (present(arg.session_id)) return `session:${toSessionKey(arg.session_id)}`;
  if (present(arg.user_id)) return `user:${String(arg.user_id)}`;
  if (present(arg.person_id)) return `person:${String(arg.person_id)}`;
  return 'unknown';
}

function openParams(arg: GetChatArg): AnyRecord {
  const params: AnyRecord = {};
  if (present(arg.session_id)) params.session_id = toSessionKey(arg.session_id);
  for (const key of PARAM_KEYS) if (present(arg[key])) params[key] = arg[key];
  return params;
}

function isoDate(value: unknown): string {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? '' : value.toISOString();
  if (!present(value)) return '';
  const text = String(value).trim();
  if (!text || text === '0000-00-00' || text === '0000-00-00 00:00:00') return '';
  return text.includes('T') ? text : text.replace(' ', 'T');
}

function textOf(value: unknown): string {
  return present(value) ? String(value) : '';
}

function chatDataOf(answer: AnyRecord): AnyRecord | undefined {
  const participants = asRecord(answer.data)?.participants;
  const first = Array.isArray(participants) ? asRecord(participants[0]) : null;
  if (!first) return undefined;
  const userId = Number(first.userId ?? first.user_id);
  return {
    ...first,
    type: first.type === 'group' ? 'group' : 'private',
    id: textOf(first.id),
    userId: Number.isFinite(userId) ? userId : 0,
    date: isoDate(first.date),
    userName: first.userName ?? first.user_name ?? first.name,
    userPhoto: first.avatar ?? first.userPhoto,
    chatId: textOf(first.chatId ?? first.chat_id),
    messageId: textOf(first.messageId ?? first.message_id),
    is_online: parseFlag(first.is_online ?? first.isOnline),
  };
}

function camel(key: string): string {
  return key.replace(/_([a-z])/g, (_m, letter: string) => letter.toUpperCase());
}

/** The first present value of a field (snake case, then camel case) across the records, in order. */
function firstOf(records: AnyRecord[], key: string): unknown {
  for (const record of records) {
    for (const name of [key, camel(key)]) if (present(record[name])) return record[name];
  }
  return undefined;
}

function boolish(value: unknown): unknown {
  if (!present(value)) return undefined;
  if (typeof value === 'boolean' || (typeof value === 'number' && Number.isFinite(value))) return value;
  return parseFlag(value);
}

function countOf(value: unknown): number | undefined {
  if (!present(value) || value === '') return undefined;
  const number = Number(value);
  return Number.isFinite(number) ? number : undefined;
}

function textOrNull(value: unknown): string | null | undefined {
  if (value === undefined) return undefined;
  return value === null ? null : String(value);
}

function deriveMeta(answer: AnyRecord, arg: GetChatArg, key: string, current: AnyRecord | undefined): AnyRecord {
  const d = asRecord(answer.data) ?? {};
  const m = asRecord(d.session_meta) ?? asRecord(d.sessionMeta) ?? {};
  const s = asRecord(answer.session) ?? {};
  const typeValue = firstOf([d, m, s], 'type');
  const derived: AnyRecord = {};
  if (typeValue === 'private' || typeValue === 'group') derived.type = typeValue;
  const preferred = preferredChatNameOf(answer, openParams(arg), key);
  derived.chatName = preferred || textOrNull(firstOf([d, m, s], 'chat_name'));
  derived.chatIcon = textOrNull(firstOf([d, m, s], 'chat_icon'));
  for (const key of ['members_hidden', 'comments_enabled']) derived[key] = boolish(firstOf([m, s, d], key));
  derived.members_count = countOf(firstOf([m, s, d], 'members_count'));
  derived.participants_count = countOf([m, s, d].map((r) => r.participants_count).find(present));
  derived.channel_account_uuid = textOrNull(firstOf([d, m, s], 'channel_account_uuid'));
  for (const field of ['transport_binding', 'transport_route', 'self_chat', 'bot_runtime']) {
    derived[field] = field in d ? d[field] : firstOf([{ [camel(field)]: d[camel(field)] }, m, s], field);
  }
  const kind = textOrNull(firstOf([d, m, s], 'chat_kind'));
  derived.chat_kind = kind;
  derived.conversation_kind = textOrNull(firstOf([d, m, s], 'conversation_kind')) ?? kind;
  const selfFlag = firstOf([d, m, s], 'is_self_chat');
  const selfKind = typeof kind === 'string' && ['favorites', 'self_chat'].includes(kind);
  if (present(selfFlag) || selfKind) derived.is_self_chat = parseFlag(selfFlag) || selfKind;
  const users = [d.participants_all, s.participants, d.participants].find(present);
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
      person_aggregate: firstOf([d, m, s], 'person_aggregate'),
    };
    const view = chatPresentation(merged);
    derived.chatName = view.title;
    derived.chatIcon = view.avatarUrl;
  }

  const sameChat = current && current.session_id === key;
  const next: AnyRecord = sameChat ? { ...current } : {};
  for (const [field, value] of Object.entries(derived)) if (present(value)) next[field] = value;
  next.session_id = key;
  return next;
}

function answerNamedKey(answer: AnyRecord): string {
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

// ---- thunks --------------------------------------------------------------------------------------------------

let openController: AbortController | null = null;
let latestOpenRequestId: string | null = null;

interface ChatRoot {
  chat: ChatState;
}

export const getChat = createAsyncThunk<
  AnyRecord,
  GetChatArg,
  {
    state: ChatRoot;
    pendingMeta: { activeChatId: string };
    fulfilledMeta: { activeChatId: string };
  }
>(
  'chat/getChat',
  async (arg, { signal, requestId, dispatch, getState, fulfillWithValue }) => {
    const soft = arg.soft === true;
    let openSignal = signal;
    if (!soft) {
      openController?.abort();
      const controller = new AbortController();
      openController = controller;
      latestOpenRequestId = requestId;
      signal.addEventListener('abort', () => controller.abort(), { once: true });
      openSignal = controller.signal;
    }
    const params = openParams(arg);
    if (arg.preferred_chat_name) rememberPreferredChatName(params, arg.preferred_chat_name);
    const answer = await chatData(params, { signal: openSignal, suppressErrorAlert: true });
    learnSessionKey(answer);
    const preferred = arg.preferred_chat_name || preferredChatNameOf(params);
    if (preferred) {
      rememberPreferredChatName(params, preferred);
      rememberPreferredChatName(answer, preferred);
    }
    const activeChatId = getState().chat.chatId;
    const stillLatest = soft || latestOpenRequestId === requestId;
    const key = toSessionKey(answer, params.session_id);
    // A soft refresh asks for permissions only while its chat is the one shown.
    if (stillLatest && key && (!soft || key === activeChatId)) {
      try {
        void dispatch(fetchSessionCapabilities({ session_id: key }));
      } catch {
        /* the permissions request is best effort here */
      }
    }
    return fulfillWithValue(answer, { activeChatId });
  },
  { getPendingMeta: (_base, { getState }) => ({ activeChatId: getState().chat.chatId }) },
);

export const editMessage = createAsyncThunk('chat/editMessage', async (params: AnyRecord) => messageEdit(params));
export const removeMessage = createAsyncThunk('chat/removeMessage', async (params: AnyRecord) => messageDelete(params));
export const toggleSwitchBotMode = createAsyncThunk(
  'chat/toggleSwitchBotMode',
  async (arg: { mode: unknown; session_id: unknown }) =>
    settingsBotMode({ params: { mode: arg.mode, session_id: arg.session_id } }),
);

// ---- the slice -----------------------------------------------------------------------------------------------

function closeChat(state: ChatState): void {
  state.chatId = '';
  delete state.chatData;
  delete state.activeChatMeta;
  delete state.chatWindow;
  delete state.staleChatWindow;
  delete state.staleActiveChatMeta;
  state.chatModules = [];
  state.status = 'idle';
}

// ---- realtime frames -----------------------------------------------------------------------------------------

/** The chat window's bot runtime session: of `bot_runtime`, else of the `bot_runtime` in `session_meta`. */
function botRuntimeSession(window: AnyRecord | undefined): string {
  if (!window) return '';
  const direct = asRecord(window.bot_runtime)?.session_id;
  const nested = asRecord(asRecord(window.session_meta)?.bot_runtime)?.session_id;
  return toSessionKey(present(direct) ? direct : nested);
}

/** A frame about chat i concerns the window when no chat is open, i is the open chat, or its bot runtime's. */
function concernsWindow(state: ChatState, chat: string): boolean {
  return !state.chatId || chat === state.chatId || chat === botRuntimeSession(state.chatWindow);
}

function applyRealtimeFrame(state: ChatState, frame: AnyRecord): void {
  switch (frame?.type) {
    case 'chat_new_message':
    case 'chat_new_media_group': {
      const meta = state.activeChatMeta;
      const message = asRecord(frame.message);
      if (!meta || !message) return;
      const chat = frameChatOf(frame);
      if (!chat || chat !== state.chatId || chat !== toSessionKey(meta.session_id)) return;
      const id = chatMessageIdOf(message);
      const last = Number(meta.last_chat_message_id);
      if (id !== undefined && id > 0 && (!Number.isFinite(last) || !present(meta.last_chat_message_id) || id > last)) {
        meta.last_chat_message_id = id;
      }
      return;
    }
    case 'chat_screenshot_request_event': {
      const message = asRecord(frame.message);
      if (!message) return;
      const chat = frameChatOf(frame);
      if (!chat || !concernsWindow(state, chat)) return;
      state.screenshotRequest =
        message.pending === true ? { session: chat, requestedBy: Number(message.requested_by) || 0 } : null;
      return;
    }
    case 'chat_bot_mode_event': {
      const message = asRecord(frame.message);
      if (!message) return;
      const given = asRecord(message.bot_runtime);
      const mode = String(message.mode ?? given?.effective_mode ?? '').trim();
      const chat = frameChatOf(frame);
      if (!chat || !mode || !concernsWindow(state, chat)) return;
      const runtime: AnyRecord = given
        ? { ...given, effective_mode: mode, session_id: chat }
        : { effective_mode: mode, session_id: chat, bot_service_code: message.bot_service_code ?? null };
      const window = state.chatWindow;
      if (!window) return;
      window.bot_runtime = runtime;
      window.session_meta = { ...(asRecord(window.session_meta) ?? {}), bot_runtime: runtime };
      const session = asRecord(window.session);
      if (session) window.session = { ...session, bot_runtime: runtime };
      return;
    }
    case 'chat_module_event': {
      const message = asRecord(frame.message);
      const data = asRecord(message?.data);
      if (!message || typeof data?.mode !== 'string') return;
      const mode = { mode: data.mode, session_id: toSessionKey(message.session) };
      const first = asRecord(state.chatModules[0]);
      if (first) state.chatModules[0] = { ...first, data: { ...(asRecord(first.data) ?? {}), mode } };
      else state.chatModules = [{ module: 'legacy_assistant_mode', method: 'ws', data: { mode } }];
      return;
    }
    default:
  }
}

const chatSlice = createSlice({
  name: 'chat',
  initialState,
  reducers: {
    setChatId(state, action: PayloadAction<{ chatId: unknown; meta?: AnyRecord }>) {
      const key = toSessionKey(action.payload?.chatId);
      const change = key !== '' && key !== state.chatId;
      const move = change && state.chatId !== '';
      if (move && state.chatWindow) {
        state.staleChatWindow = state.chatWindow;
        state.staleActiveChatMeta = state.activeChatMeta;
      }
      state.chatId = key;
      if (key) state.requestedKey = `session:${key}`;
      if (change) {
        state.activeOpenSeq += 1;
        delete state.activeOpenRequestId;
      }
      const meta = asRecord(action.payload?.meta);
      if (meta) {
        const next: AnyRecord = { ...meta, session_id: key };
        const name = preferredChatNameOf(meta, key);
        if (name) next.chatName = name;
        state.activeChatMeta = next;
      }
      if (move) {
        delete state.chatWindow;
        delete state.chatData;
        state.chatModules = [];
        state.status = 'loading';
        delete state.error;
      }
    },
    patchActiveChatMeta(state, action: PayloadAction<{ chatId: unknown; meta?: AnyRecord }>) {
      const key = toSessionKey(action.payload?.chatId);
      if (!key || key !== state.chatId) return;
      const current =
        state.activeChatMeta && state.activeChatMeta.session_id === key ? state.activeChatMeta : { session_id: key };
      const next: AnyRecord = { ...current, ...(asRecord(action.payload?.meta) ?? {}), session_id: key };
      const name = preferredChatNameOf(next, key);
      if (name) next.chatName = name;
      state.activeChatMeta = next;
    },
    resetChat(state) {
      closeChat(state);
      delete state.requestedKey;
      delete state.activeOpenRequestId;
      delete state.error;
      state.activeOpenSeq += 1;
    },
    setScreenshotRequest(
      state,
      action: PayloadAction<{ session?: unknown; pending?: boolean; requestedBy?: unknown }>,
    ) {
      const session = String(action.payload?.session ?? '').trim();
      if (!session) return;
      state.screenshotRequest = action.payload.pending
        ? { session, requestedBy: Number(action.payload.requestedBy) || 0 }
        : null;
    },
  },
  extraReducers: (builder) => {
    builder
      .addCase(getChat.pending, (state, action) => {
        const arg = action.meta.arg ?? {};
        if (arg.soft === true) {
          const key = present(arg.session_id) ? toSessionKey(arg.session_id) : '';
          if (key && state.chatId && key !== state.chatId) return;
          delete state.error;
          return;
        }
        state.status = 'loading';
        delete state.error;
        state.requestedKey = requestKeyOf(arg);
        state.activeOpenSeq += 1;
        state.activeOpenRequestId = action.meta.requestId;
        if (!state.staleChatWindow && !state.staleActiveChatMeta && state.chatWindow) {
          state.staleChatWindow = state.chatWindow;
          state.staleActiveChatMeta = state.activeChatMeta;
        }
        if (present(arg.session_id)) {
          const key = toSessionKey(arg.session_id);
          state.chatId = key;
          const fromArg =
            present(arg.preferred_chat_name) || present(arg.channel_account_uuid) || present(arg.widget_scope);
          if (fromArg) {
            const current = state.activeChatMeta?.session_id === key ? state.activeChatMeta : {};
            const next: AnyRecord = { ...current, session_id: key };
            if (present(arg.preferred_chat_name)) next.chatName = arg.preferred_chat_name;
            if (present(arg.channel_account_uuid)) next.channel_account_uuid = arg.channel_account_uuid;
            if (present(arg.widget_scope)) next.widget_scope = arg.widget_scope;
            state.activeChatMeta = next;
          }
        } else {
          state.chatId = '';
          delete state.activeChatMeta;
        }
        delete state.chatWindow;
        delete state.chatData;
      })
      .addCase(getChat.fulfilled, (state, action) => {
        const arg = action.meta.arg ?? {};
        const answer = asRecord(action.payload) ?? {};
        const soft = arg.soft === true;
        if (!soft) {
          if (action.meta.requestId !== state.activeOpenRequestId) return;
          if (requestKeyOf(arg) !== state.requestedKey) return;
        } else {
          if (!present(arg.session_id) || answer.success !== true) return;
          const argKey = toSessionKey(arg.session_id);
          if (state.chatId !== argKey) return;
          const named = answerNamedKey(answer);
          if (named && named !== state.chatId) return;
          const resolved = toSessionKey(answer, argKey);
          if (resolved !== state.chatId) return;
        }
        if (answer.success !== true) {
          closeChat(state);
          return;
        }
        learnSessionKey(answer);
        state.chatData = chatDataOf(answer);
        state.chatModules = Array.isArray(answer.modules) ? answer.modules : [];
        const dataRecord = asRecord(answer.data);
        const session = asRecord(answer.session);
        state.chatWindow = dataRecord ? { ...dataRecord, ...(session ? { session } : {}) } : undefined;
        if (!state.chatWindow) delete state.chatWindow;
        const key = toSessionKey(answer, present(arg.session_id) ? toSessionKey(arg.session_id) : undefined);
        if (key) {
          state.chatId = key;
          state.activeChatMeta = deriveMeta(answer, arg, key, state.activeChatMeta);
        }
        delete state.staleChatWindow;
        delete state.staleActiveChatMeta;
        state.status = 'idle';
      })
      .addCase(getChat.rejected, (state, action) => {
        const arg = action.meta.arg ?? {};
        if (arg.soft === true) return;
        if (action.meta.requestId !== state.activeOpenRequestId) return;
        const name = action.error?.name;
        if (action.meta.aborted || name === 'AbortError' || name === 'CanceledError') return;
        if (requestKeyOf(arg) !== state.requestedKey) return;
        delete state.staleChatWindow;
        delete state.staleActiveChatMeta;
        state.status = 'failed';
        state.error = action.error?.message ?? '';
      })
      .addCase(wsEventReceived, (state, action) => applyRealtimeFrame(state, action.payload));
  },
});

export const { setChatId, patchActiveChatMeta, resetChat, setScreenshotRequest } = chatSlice.actions;
export const chatReducer = onlyFrames(
  chatSlice.reducer,
  new Set([
    'chat_new_message',
    'chat_new_media_group',
    'chat_screenshot_request_event',
    'chat_bot_mode_event',
    'chat_module_event',
  ]),
  // A new message only raises the head of an open chat.
  (state, frame) =>
    (frame.type !== 'chat_new_message' && frame.type !== 'chat_new_media_group') || Boolean(state.activeChatMeta),
);
export default chatSlice;

/** Test hook: forget the open in flight. */
export function resetChatOpensForTests(): void {
  openController = null;
  latestOpenRequestId = null;
}
