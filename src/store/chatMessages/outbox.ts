// Sending: the send thunk, the placeholder it shows at once, and the outbox entries that follow the send.
import { createAsyncThunk, type ActionReducerMapBuilder, type PayloadAction } from '@reduxjs/toolkit';
import { messageSendRequest } from '../../api/chatApi';
import { sendAnswerIdsOf, sendAnswerMessageIdOf } from '../../api/decoders/message';
import { requestFailureText } from '../../api/client';
import { contactGateError, eventsInResponse } from '../../api/errors';
import { asRecord, type AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import { rejectionOf } from '../rejection';
import { wsEventReceived } from '../wsActions';
import { deliverySummary, placeholderIdOf, removePlaceholderFor, setOutboxError, setOutboxStatus } from './echo';
import type { ChatMessagesState, Message, TimelineRoot } from './model';
import { ensureView, mergeIds, messageOf, prepareIncoming, setViewIds, upsert, viewsOfChat } from './timeline';

export type SendArg = AnyRecord & { session_id?: unknown; __suppressErrorAlert?: boolean };

function sendClientId(arg: SendArg, requestId: string): string {
  const meta = asRecord(arg.meta) ?? {};
  for (const value of [arg.client_message_id, arg.clientMessageId, meta.client_message_id, meta.clientMessageId]) {
    if ((typeof value === 'string' || typeof value === 'number') && String(value).trim()) return String(value).trim();
  }
  return `dezavu:${requestId}`;
}

export const sendMessage = createAsyncThunk<
  AnyRecord,
  SendArg,
  { state: TimelineRoot; rejectValue: unknown; pendingMeta: { clientMessageId: string; now: number } }
>(
  'chatWidget/sendMessage',
  async (arg, { dispatch, requestId, rejectWithValue }) => {
    const { __suppressErrorAlert: _ignored, ...rest } = arg;
    void _ignored;
    const clientId = sendClientId(arg, requestId);
    const params: AnyRecord = {
      ...rest,
      client_message_id: clientId,
      meta: { ...(asRecord(arg.meta) ?? {}), client_message_id: clientId },
    };
    let answer: AnyRecord;
    try {
      answer = await messageSendRequest({ params, config: { suppressErrorAlert: true } });
    } catch (error) {
      const gate = contactGateError(error);
      if (gate) return rejectWithValue(gate);
      // The backend's own reason travels on (or our words for a failure without one): the failed message shows it.
      return rejectWithValue({ message: rejectionOf(error, 'send failed'), err: requestFailureText(error) });
    }
    for (const event of eventsInResponse(answer)) dispatch(wsEventReceived(event as never));
    return {
      ...answer,
      ...sendAnswerIdsOf(answer, { sessionId: arg.session_id, clientMessageId: clientId }),
    };
  },
  { getPendingMeta: ({ arg, requestId }) => ({ clientMessageId: sendClientId(arg, requestId), now: Date.now() }) },
);

/** The parameters a resend repeats: the argument without the page's own flags, with its client id. */
function requestOf(arg: SendArg, clientId: string): AnyRecord {
  const request: AnyRecord = {};
  for (const [key, value] of Object.entries(arg)) if (!key.startsWith('__')) request[key] = value;
  return { ...request, client_message_id: clientId };
}

function hasContent(arg: SendArg): boolean {
  if (typeof arg.text === 'string' && arg.text.trim()) return true;
  if (Array.isArray(arg.files) ? arg.files.length > 0 : Number(arg.files) > 0) return true;
  return ['contact', 'location', 'rich', 'object', 'object_message'].some((key) => asRecord(arg[key]));
}

export const outboxReducers = {
  holdOutboxPlaceholder(state: ChatMessagesState, action: PayloadAction<{ clientMessageId: string }>) {
    const entry = state.outboxByClientMessageId[action.payload.clientMessageId];
    if (entry && entry.status !== 'acked') {
      setOutboxStatus(state, action.payload.clientMessageId, 'pending');
      setOutboxError(state, action.payload.clientMessageId, undefined);
    }
  },
  discardRejectedOutboxPlaceholder(state: ChatMessagesState, action: PayloadAction<{ clientMessageId: string }>) {
    const entry = state.outboxByClientMessageId[action.payload.clientMessageId];
    if (entry && entry.status !== 'acked') removePlaceholderFor(state, action.payload.clientMessageId);
  },
  dropStaleOutboxPlaceholder(state: ChatMessagesState, action: PayloadAction<{ clientMessageId: string }>) {
    const entry = state.outboxByClientMessageId[action.payload.clientMessageId];
    if (!entry || entry.status !== 'acked') return;
    if (entry.serverMessageId && entry.serverMessageId > 0 && !messageOf(state, entry.serverMessageId)) return;
    removePlaceholderFor(state, action.payload.clientMessageId);
  },
};

export function addOutboxCases(builder: ActionReducerMapBuilder<ChatMessagesState>): void {
  builder
    .addCase(sendMessage.pending, (state, action) => {
      const arg = action.meta.arg;
      const chatId = toSessionKey(arg.session_id);
      const clientId = action.meta.clientMessageId;
      if (!chatId) return;
      if (state.outboxByClientMessageId[clientId]) {
        setOutboxStatus(state, clientId, 'pending');
        setOutboxError(state, clientId, undefined);
        return;
      }
      if (!hasContent(arg)) return;
      const id = placeholderIdOf(clientId);
      const text = typeof arg.text === 'string' ? arg.text : '';
      const files = Array.isArray(arg.files) ? arg.files.length > 0 : Number(arg.files) > 0;
      const placeholder: Message = {
        id,
        client_message_id: clientId,
        client_outbox_status: 'pending',
        text,
        parse_mode: typeof arg.parse_mode === 'string' ? arg.parse_mode : 'plain',
        date: new Date(action.meta.now).toISOString(),
        files: [],
        linkPreview: false,
        isOwn: true,
        sends: [],
        userId: 0,
        userName: '',
        userPhoto: '',
        avatar: '',
        meta: {
          ...(asRecord(arg.meta) ?? {}),
          client_message_id: clientId,
          client_outbox_status: 'pending',
          session_id: chatId,
        },
        delivery_summary: deliverySummary('pending'),
        message_kind: files && !text.trim() ? 'file' : 'text',
        has_text: Boolean(text.trim()),
        has_attachments: files,
      };
      if (asRecord(arg.rich)) placeholder.rich = arg.rich;
      state.outboxByClientMessageId[clientId] = {
        chatId,
        messageId: id,
        status: 'pending',
        createdAt: action.meta.now,
        request: requestOf(arg, clientId),
      };
      upsert(state, prepareIncoming(state, placeholder));
      const view = ensureView(state, chatId, {});
      setViewIds(view, mergeIds(state, view.ids, [id]));
    })
    .addCase(sendMessage.fulfilled, (state, action) => {
      const clientId = sendClientId(action.meta.arg, action.meta.requestId);
      const entry = state.outboxByClientMessageId[clientId];
      if (!entry) return;
      const requested = toSessionKey(action.meta.arg.session_id);
      const answered = toSessionKey(action.payload.session_id);
      if (answered && requested && answered !== requested) {
        for (const view of viewsOfChat(state, requested)) {
          if (view.ids.includes(entry.messageId))
            setViewIds(
              view,
              view.ids.filter((id) => id !== entry.messageId),
            );
        }
        entry.chatId = answered;
        const view = ensureView(state, answered, {});
        setViewIds(view, mergeIds(state, view.ids, [entry.messageId]));
      }
      setOutboxStatus(state, clientId, 'acked');
      const serverId = sendAnswerMessageIdOf(action.payload);
      if (serverId !== undefined) entry.serverMessageId = serverId;
    })
    .addCase(sendMessage.rejected, (state, action) => {
      const clientId = sendClientId(action.meta.arg, action.meta.requestId);
      setOutboxStatus(state, clientId, 'failed');
      // A plain refusal carries `err`; a contact requirement its `message`.
      const refusal = asRecord(action.payload) ?? {};
      const reason = [refusal.err, refusal.message].find((text) => typeof text === 'string');
      setOutboxError(state, clientId, typeof reason === 'string' ? reason : '');
    });
}
