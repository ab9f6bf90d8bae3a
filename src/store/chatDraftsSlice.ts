// The index of composer drafts per chat; the summaries' shape beyond `sessionId` belongs to the composer.
import { createSlice, type PayloadAction } from '@reduxjs/toolkit';

export interface ChatDraftSummary {
  sessionId: string;
  [field: string]: unknown;
}

export interface ChatDraftsState {
  summaries: Record<string, ChatDraftSummary>;
  loaded: boolean;
}

const initialState: ChatDraftsState = { summaries: {}, loaded: false };

const chatDraftsSlice = createSlice({
  name: 'chatDrafts',
  initialState,
  reducers: {
    setChatDraftIndex(state, action: PayloadAction<Record<string, ChatDraftSummary> | null | undefined>) {
      state.summaries = action.payload ?? {};
      state.loaded = true;
    },
    upsertChatDraftSummary(state, action: PayloadAction<ChatDraftSummary>) {
      const key = action.payload?.sessionId;
      if (!key) return;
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
      state.summaries = {};
      state.loaded = true;
    },
  },
});

export const { setChatDraftIndex, upsertChatDraftSummary, removeChatDraftSummary, clearChatDraftIndex } =
  chatDraftsSlice.actions;
export default chatDraftsSlice;
