// The index of composer drafts per chat; the summaries' shape beyond `sessionId` belongs to the composer.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';
import { dictFrom, emptyDict, wireKey } from '../lib/dict';

export interface ChatDraftSummary {
  sessionId: string;
  [field: string]: unknown;
}

export interface ChatDraftsState {
  summaries: Record<string, ChatDraftSummary>;
  loaded: boolean;
}

// Keyed by session ids: prototype-less.
const initialState: ChatDraftsState = { summaries: emptyDict(), loaded: false };

const chatDraftsSlice = createSlice({
  name: 'chatDrafts',
  initialState,
  reducers: {
    setChatDraftIndex(state, action: PayloadAction<Record<string, ChatDraftSummary> | null | undefined>) {
      state.summaries = dictFrom(Object.entries(action.payload ?? {}));
      state.loaded = true;
    },
    upsertChatDraftSummary(state, action: PayloadAction<ChatDraftSummary>) {
      const key = action.payload?.sessionId;
      if (!key || !wireKey(key)) return;
      state.summaries[key] = action.payload;
      state.loaded = true;
    },
    removeChatDraftSummary(state, action: PayloadAction<string>) {
      const key = String(action.payload ?? '').trim();
      if (!key) return;
      delete state.summaries[key];
      state.loaded = true;
    },
    clearChatDraftIndex(state) {
      state.summaries = emptyDict();
      state.loaded = true;
    },
  },
});

export const { setChatDraftIndex, upsertChatDraftSummary, removeChatDraftSummary, clearChatDraftIndex } =
  chatDraftsSlice.actions;
export default chatDraftsSlice;
