// Streamed bot answers, one entry per chat: the message being written, its tags and whether text still flows.
// Deltas arrive batched by the stream-delta batcher; the final message in the timeline ends the entry.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { aboutMessageIdOf, ownMessageIdOf } from '../api/decoders/frame';
import { normalizeMessage } from '../api/messageAdapter';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { emptyDict } from '../lib/dict';
import { frameChatOf, frameMessage, hasAnyKey, onlyFrames } from './realtimeFrames';
import { wsEventReceived } from './wsActions';

export interface StreamEntry {
  chatId: string;
  message: AnyRecord | null;
  tagIds: number[];
  isStreaming: boolean;
  updatedAt: number;
}

export interface ChatStreamState {
  byChatId: Record<string, StreamEntry>;
}

// Keyed by session keys from the wire: prototype-less.
const initialState: ChatStreamState = { byChatId: emptyDict() };

function entryOf(state: ChatStreamState, chatId: string): StreamEntry {
  return (state.byChatId[chatId] ??= {
    chatId,
    message: null,
    tagIds: [],
    isStreaming: false,
    updatedAt: Date.now(),
  });
}

function tagIdsOf(message: AnyRecord): number[] {
  if (!Array.isArray(message.tags)) return [];
  return message.tags.map((tag) => Number(asRecord(tag)?.id)).filter((id) => Number.isFinite(id));
}

function messageIdOfFrame(message: AnyRecord | null): string {
  const id = aboutMessageIdOf(message);
  return id === undefined || id === null ? '' : String(id);
}

const chatStreamSlice = createSlice({
  name: 'chatStream',
  initialState,
  reducers: {
    clearStreamForChat(state, action: PayloadAction<{ chatId: unknown }>) {
      delete state.byChatId[toSessionKey(action.payload?.chatId)];
    },
    streamDeltaFlushed(state, action: PayloadAction<{ chatId: unknown; delta: unknown }>) {
      const chatId = toSessionKey(action.payload?.chatId);
      const delta = typeof action.payload?.delta === 'string' ? action.payload.delta : '';
      if (!chatId || !delta) return;
      const entry = entryOf(state, chatId);
      if (entry.message) {
        entry.message.text = `${typeof entry.message.text === 'string' ? entry.message.text : ''}${delta}`;
        entry.isStreaming = true;
      }
      entry.updatedAt = Date.now();
    },
  },
  extraReducers: (builder) => {
    builder.addCase(wsEventReceived, (state, action) => {
      const frame = action.payload as AnyRecord;
      const type = frame?.type;
      if (
        type !== 'chat_new_stream_message' &&
        type !== 'chat_stream_start' &&
        type !== 'chat_new_message' &&
        type !== 'chat_edit_message' &&
        type !== 'chat_delete_message'
      ) {
        return;
      }
      const chatId = frameChatOf(frame);
      if (!chatId) return;
      const message = frameMessage(frame);
      if (type === 'chat_new_stream_message') {
        if (!message) return;
        const entry = entryOf(state, chatId);
        entry.message = 'from' in message ? normalizeMessage(message) : { ...message };
        entry.tagIds = tagIdsOf(message);
        entry.isStreaming = false;
        entry.updatedAt = Date.now();
        return;
      }
      if (type === 'chat_stream_start') {
        const entry = entryOf(state, chatId);
        if (entry.message) {
          entry.message.text = '';
          entry.isStreaming = true;
        }
        entry.updatedAt = Date.now();
        return;
      }
      const entry = state.byChatId[chatId];
      const id = messageIdOfFrame(message);
      if (entry?.message && id && String(ownMessageIdOf(entry.message) ?? '') === id) delete state.byChatId[chatId];
    });
  },
});

export const { clearStreamForChat, streamDeltaFlushed } = chatStreamSlice.actions;
export const chatStreamReducer = onlyFrames(
  chatStreamSlice.reducer,
  new Set([
    'chat_new_stream_message',
    'chat_stream_start',
    'chat_new_message',
    'chat_edit_message',
    'chat_delete_message',
  ]),
  // A final message can only end a stream that exists.
  (state, frame) =>
    frame.type === 'chat_new_stream_message' || frame.type === 'chat_stream_start' || hasAnyKey(state.byChatId),
);
export default chatStreamSlice;
