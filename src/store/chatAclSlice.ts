// The current user's permissions in the active chat. It follows the opens of `chat/getChat` by action type, so
// that the two slices need not import each other.
import { createAsyncThunk, createSlice, type UnknownAction } from '@reduxjs/toolkit';
import { sessionCapabilities } from '../api/chatApi';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { lowerString } from '../lib/values';

export interface Capabilities {
  read: boolean;
  write: boolean;
  manageMembers: boolean;
  manageRoles: boolean;
  manageChat: boolean;
}

export interface ChatAclState {
  sessionId: string | null;
  requestId?: string;
  status: 'idle' | 'loading' | 'success' | 'failed';
  error?: { err: string; err_code: string };
  acl_ready?: boolean;
  global?: unknown;
  me?: unknown;
  perms?: unknown;
  session?: unknown;
  features?: unknown;
  compose?: unknown;
  schedule?: unknown;
  handling?: unknown;
  capabilities: Capabilities;
  /** The chat open that last reset these permissions: only its own failure may mark them failed. */
  openRequestId?: string;
}

const INITIAL_CAPABILITIES: Capabilities = {
  read: true,
  write: true,
  manageMembers: false,
  manageRoles: false,
  manageChat: false,
};

const initialState: ChatAclState = { sessionId: null, status: 'idle', capabilities: { ...INITIAL_CAPABILITIES } };

const DETAIL_FIELDS = ['global', 'me', 'perms', 'session', 'features', 'compose', 'schedule', 'handling'] as const;
const SELF_FLAGS = new Set(['true', '1', 'yes']);
const SELF_KINDS = new Set(['favorites', 'self_chat']);

function flagSet(value: unknown): boolean {
  return value === true || value === 1 || (typeof value === 'string' && SELF_FLAGS.has(value.trim().toLowerCase()));
}

/** Whether a record describes the user's saved-messages chat. */
export function describesSavedMessages(value: unknown): boolean {
  const record = asRecord(value);
  if (!record) return false;
  if (flagSet(record.is_self_chat) || flagSet(record.isSelfChat)) return true;
  for (const key of ['conversation_kind', 'chat_kind', 'source']) {
    if (SELF_KINDS.has(lowerString(record[key]))) return true;
  }
  const root = lowerString(record.root_context_key);
  return root.startsWith('favorites:') || root.startsWith('self_chat:');
}

function answerDescribesSavedMessages(answer: unknown): boolean {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  return [root, data, asRecord(root.session), asRecord(data.session), asRecord(data.session_meta)].some(
    describesSavedMessages,
  );
}

function grantSavedMessages(state: ChatAclState, key?: string | null): void {
  state.status = 'success';
  delete state.error;
  if (key) state.sessionId = key;
  state.acl_ready = true;
  state.capabilities = { ...INITIAL_CAPABILITIES, read: true, write: true };
  state.session = {
    ...(asRecord(state.session) ?? {}),
    session_id: state.sessionId,
    is_self_chat: true,
    chat_kind: 'favorites',
    conversation_kind: 'favorites',
  };
}

function resetForOpen(state: ChatAclState): void {
  state.sessionId = null;
  delete state.requestId;
  delete state.handling;
  state.status = 'loading';
  delete state.error;
  delete state.acl_ready;
  for (const field of ['global', 'me', 'perms', 'session', 'features'] as const) delete state[field];
  state.capabilities = { ...INITIAL_CAPABILITIES };
}

function answerSessionId(answer: unknown): string {
  const root = asRecord(answer) ?? {};
  const data = asRecord(root.data) ?? {};
  for (const value of [
    root.session_id,
    data.session_id,
    asRecord(data.session)?.session_id,
    asRecord(data.session_meta)?.session_id,
  ]) {
    if ((typeof value === 'string' || typeof value === 'number') && String(value).trim()) return String(value).trim();
  }
  return '';
}

function errorMessage(error: unknown, fallback: string): string {
  const message = asRecord(error)?.message;
  return typeof message === 'string' && message ? message : fallback;
}

export const fetchSessionCapabilities = createAsyncThunk(
  'chatAcl/fetchSessionCapabilities',
  async (arg: { session_id: string }) =>
    sessionCapabilities({ session_id: arg.session_id }, { suppressErrorAlert: true }),
);

interface OpenMeta {
  requestId: string;
  arg?: AnyRecord;
  aborted?: boolean;
  activeChatId?: string;
}

function openOf(action: UnknownAction): { meta: OpenMeta; soft: boolean; key: string } {
  const meta = (action as unknown as { meta: OpenMeta }).meta;
  const arg = meta.arg ?? {};
  return { meta, soft: arg.soft === true, key: arg.session_id !== undefined ? toSessionKey(arg.session_id) : '' };
}

const chatAclSlice = createSlice({
  name: 'chatAcl',
  initialState,
  reducers: {},
  extraReducers: (builder) => {
    builder
      .addCase(fetchSessionCapabilities.pending, (state, action) => {
        const session = String(action.meta.arg?.session_id ?? '').trim();
        if (session !== (state.sessionId ?? '')) delete state.handling;
        state.status = 'loading';
        delete state.error;
        state.sessionId = session || null;
        state.requestId = action.meta.requestId;
      })
      .addCase(fetchSessionCapabilities.fulfilled, (state, action) => {
        if (action.meta.requestId !== state.requestId) return;
        delete state.requestId;
        const answer = asRecord(action.payload) ?? {};
        if (answer.success === true) {
          const data = asRecord(answer.data) ?? {};
          state.status = 'success';
          if (typeof answer.session_id === 'string' && answer.session_id) state.sessionId = answer.session_id;
          state.acl_ready = Boolean(data.acl_ready);
          for (const field of DETAIL_FIELDS) state[field] = data[field];
          const caps = asRecord(data.capabilities) ?? {};
          state.capabilities = {
            read: caps.read === true,
            write: caps.write === true,
            manageMembers: caps.manageMembers === true,
            manageRoles: caps.manageRoles === true,
            manageChat: caps.manageChat === true,
          };
          return;
        }
        const argSession = String(action.meta.arg?.session_id ?? '').trim();
        const sameChat = !argSession || !state.sessionId || argSession === state.sessionId;
        if (sameChat && describesSavedMessages(state.session)) return grantSavedMessages(state);
        state.status = 'failed';
        state.error = { err: String(answer.err ?? ''), err_code: String(answer.err_code ?? '') };
      })
      .addCase(fetchSessionCapabilities.rejected, (state, action) => {
        if (action.meta.requestId !== state.requestId) return;
        delete state.requestId;
        if (describesSavedMessages(state.session)) return grantSavedMessages(state);
        state.status = 'failed';
        state.error = { err: action.error.message || 'request_failed', err_code: 'request_failed' };
      })
      .addMatcher(
        (action: { type: string }) => action.type === 'chat/getChat/pending',
        (state, action) => {
          const { meta, soft, key } = openOf(action);
          // A soft refresh touches the permissions only while its chat is the active one.
          if (soft && (!key || key !== meta.activeChatId)) return;
          resetForOpen(state);
          state.openRequestId = meta.requestId;
        },
      )
      .addMatcher(
        (action: { type: string }) => action.type === 'chat/getChat/rejected',
        (state, action) => {
          const { meta } = openOf(action);
          if (state.openRequestId !== meta.requestId) return;
          const error = (action as unknown as { error?: { name?: string; message?: string } }).error;
          if (meta.aborted || error?.name === 'AbortError' || error?.name === 'CanceledError') return;
          state.status = 'failed';
          state.error = { err: errorMessage(error, 'get_chat_failed'), err_code: 'get_chat_failed' };
        },
      )
      .addMatcher(
        (action: { type: string }) => action.type === 'chat/getChat/fulfilled',
        (state, action) => {
          const { meta, soft, key } = openOf(action);
          if (soft && (!key || key !== meta.activeChatId)) return;
          const answer = (action as unknown as { payload: unknown }).payload;
          if (answerDescribesSavedMessages(answer)) grantSavedMessages(state, answerSessionId(answer) || null);
        },
      )
      .addMatcher(
        (action: { type: string }) => action.type === 'chat/resetChat',
        () => ({ ...initialState, capabilities: { ...INITIAL_CAPABILITIES } }),
      );
  },
});

export default chatAclSlice;
