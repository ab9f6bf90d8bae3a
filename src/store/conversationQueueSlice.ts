// The operator's conversation queue: bucket, state and assignee per conversation, fetched when the chat list
// asks. Each successful fetch replaces the map whole.
import { createAsyncThunk, createSlice } from '@reduxjs/toolkit';
import { crmConversationQueue } from '../api/chatApi';
import { asRecord, type AnyRecord } from '../api/records';
import { emptyDict, wireKey } from '../lib/dict';
import { rejectionOf } from './rejection';

export interface QueueEntry {
  bucket: unknown;
  state: string;
  assigneeName: string | null;
}

export interface ConversationQueueState {
  status: 'idle' | 'loading' | 'success' | 'failed';
  configured: boolean;
  bySessionKey: Record<string, QueueEntry>;
}

// Keyed by session keys from the answer: prototype-less.
const initialState: ConversationQueueState = { status: 'idle', configured: false, bySessionKey: emptyDict() };

export const fetchConversationQueue = createAsyncThunk<AnyRecord | null, { limit?: number } | undefined>(
  'conversationQueue/fetch',
  async (arg, { rejectWithValue }) => {
    try {
      const answer = await crmConversationQueue({ limit: arg?.limit ?? 200 }, { suppressErrorAlert: true });
      return asRecord(answer?.data) ?? asRecord(answer) ?? null;
    } catch (error) {
      return rejectWithValue(rejectionOf(error, 'conversation queue failed'));
    }
  },
);

function entryOf(item: AnyRecord): QueueEntry {
  const assignee = item.assigneeName;
  return {
    bucket: item.bucket === undefined || item.bucket === null ? 'unassigned' : item.bucket,
    state: item.state === undefined || item.state === null ? 'open' : String(item.state),
    assigneeName: assignee === undefined || assignee === null || assignee === '' ? null : String(assignee),
  };
}

const conversationQueueSlice = createSlice({
  name: 'conversationQueue',
  initialState,
  reducers: {
    resetConversationQueue: () => initialState,
  },
  extraReducers: (builder) => {
    builder
      .addCase(fetchConversationQueue.pending, (state) => {
        state.status = 'loading';
      })
      .addCase(fetchConversationQueue.fulfilled, (state, action) => {
        const payload = action.payload ?? {};
        const map: Record<string, QueueEntry> = emptyDict();
        for (const raw of Array.isArray(payload.items) ? payload.items : []) {
          const item = asRecord(raw);
          const key = typeof item?.sessionKey === 'string' ? item.sessionKey.trim() : '';
          if (item && wireKey(key)) map[key] = entryOf(item);
        }
        state.status = 'success';
        state.configured = payload.configured === true;
        state.bySessionKey = map;
      })
      .addCase(fetchConversationQueue.rejected, (state) => {
        state.status = 'failed';
      });
  },
});

export const { resetConversationQueue } = conversationQueueSlice.actions;
export default conversationQueueSlice;
