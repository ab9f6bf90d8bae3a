// The active chat: its key, the window record the backend sends, the meta the header and lists show.
// Opens overlap when the user clicks through chats; one abort controller, the request id and the request key
// keep only the latest open in charge.
import { createAsyncThunk, createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { data as chatData, messageDelete, messageEdit, settingsBotMode } from '../api/chatApi';
import { answerNamedKey, botRuntimeSessionOf, chatMetaOf, chatParticipantOf } from '../api/decoders/chatWindow';
import { isAcceptedAnswer } from '../api/decoders/envelope';
import { botModeEventOf } from '../api/decoders/frame';
import { asRecord, type AnyRecord } from '../api/records';
import { learnSessionKey, preferredChatNameOf, rememberPreferredChatName, toSessionKey } from '../api/sessionKeys';
import { chatMessageIdOf } from '../api/messageAdapter';
import { isPresent } from '../lib/values';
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

function requestKeyOf(arg: GetChatArg): string {
  if (isPresent(arg.session_id)) return `session:${toSessionKey(arg.session_id)}`;
  if (isPresent(arg.user_id)) return `user:${String(arg.user_id)}`;
  if (isPresent(arg.person_id)) return `person:${String(arg.person_id)}`;
  return 'unknown';
}

function openParams(arg: GetChatArg): AnyRecord {
  const params: AnyRecord = {};
  if (isPresent(arg.session_id)) params.session_id = toSessionKey(arg.session_id);
  for (const key of PARAM_KEYS) if (isPresent(arg[key])) params[key] = arg[key];
  return params;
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
/** Deletes a message; answers whether the backend says it did (a plain "ok" answer counts). */
export const removeMessage = createAsyncThunk('chat/removeMessage', async (params: AnyRecord) =>
  isAcceptedAnswer(await messageDelete(params, { suppressErrorAlert: true })),
);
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

/** A frame about chat i concerns the window when no chat is open, i is the open chat, or its bot runtime's. */
function concernsWindow(state: ChatState, chat: string): boolean {
  return !state.chatId || chat === state.chatId || chat === botRuntimeSessionOf(state.chatWindow);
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
      if (
        id !== undefined &&
        id > 0 &&
        (!Number.isFinite(last) || !isPresent(meta.last_chat_message_id) || id > last)
      ) {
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
      const event = botModeEventOf(message);
      const given = event.runtime;
      const mode = String(event.mode ?? '').trim();
      const chat = frameChatOf(frame);
      if (!chat || !mode || !concernsWindow(state, chat)) return;
      const runtime: AnyRecord = given
        ? { ...given, effective_mode: mode, session_id: chat }
        : { effective_mode: mode, session_id: chat, bot_service_code: event.botServiceCode ?? null };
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
          const key = isPresent(arg.session_id) ? toSessionKey(arg.session_id) : '';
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
        if (isPresent(arg.session_id)) {
          const key = toSessionKey(arg.session_id);
          state.chatId = key;
          const fromArg =
            isPresent(arg.preferred_chat_name) || isPresent(arg.channel_account_uuid) || isPresent(arg.widget_scope);
          if (fromArg) {
            const current = state.activeChatMeta?.session_id === key ? state.activeChatMeta : {};
            const next: AnyRecord = { ...current, session_id: key };
            if (isPresent(arg.preferred_chat_name)) next.chatName = arg.preferred_chat_name;
            if (isPresent(arg.channel_account_uuid)) next.channel_account_uuid = arg.channel_account_uuid;
            if (isPresent(arg.widget_scope)) next.widget_scope = arg.widget_scope;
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
          if (!isPresent(arg.session_id) || answer.success !== true) return;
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
        state.chatData = chatParticipantOf(answer);
        state.chatModules = Array.isArray(answer.modules) ? answer.modules : [];
        const dataRecord = asRecord(answer.data);
        const session = asRecord(answer.session);
        state.chatWindow = dataRecord ? { ...dataRecord, ...(session ? { session } : {}) } : undefined;
        if (!state.chatWindow) delete state.chatWindow;
        const key = toSessionKey(answer, isPresent(arg.session_id) ? toSessionKey(arg.session_id) : undefined);
        if (key) {
          state.chatId = key;
          state.activeChatMeta = chatMetaOf(answer, openParams(arg), key, state.activeChatMeta);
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
