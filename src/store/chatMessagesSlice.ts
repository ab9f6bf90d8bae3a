// Message timelines: every loaded message once, the views (one per chat and filter) that order them, send
// placeholders until the server's copy arrives, and deleted ids that no later source may bring back. The slice is
// assembled here from its parts in chatMessages/ (see the README there); this module is the door the rest of the
// page imports through.
import { createSlice } from '@reduxjs/toolkit';
import { addCommentCases } from './chatMessages/comments';
import { applyRealtimeFrame } from './chatMessages/frames';
import { addInlineCases } from './chatMessages/inlineResults';
import { withLiveFrames } from './chatMessages/liveFrames';
import { initialState } from './chatMessages/model';
import { addOutboxCases, outboxReducers } from './chatMessages/outbox';
import { addViewCases, viewReducers } from './chatMessages/views';
import { wsEventReceived } from './wsActions';

export { placeholderIdOf, textHash } from './chatMessages/echo';
export {
  chooseInlineResult,
  inlineItemsOf,
  recoverInlineTargets,
  type ChooseArg,
  type InlinePayload,
} from './chatMessages/inlineResults';
export { refreshCommentsThreadMeta } from './chatMessages/comments';
export {
  ECHO_WINDOW_MS,
  TIMELINE_TEXTS,
  type ChatMessagesState,
  type Message,
  type MessageTable,
  type OutboxEntry,
  type TimelineSnapshot,
  type TimelineView,
  type ViewQuery,
} from './chatMessages/model';
export { sendMessage, type SendArg } from './chatMessages/outbox';
export {
  hydrateViewFromCache,
  loadAround,
  loadInitial,
  loadMore,
  loadNewer,
  registerTimelineReplay,
  setRealtimeSnapshotCursor,
  type AroundArg,
  type LoadArg,
  type PagePayload,
  type TimelineReplay,
} from './chatMessages/paging';
export { selectMessageView, selectViewRecords } from './chatMessages/selectors';
export { loadedMessages, messageOf } from './chatMessages/timeline';
export { isEmptyFilter, messageViewKey } from './chatMessages/viewKeys';

const chatMessagesSlice = createSlice({
  name: 'chatMessages',
  initialState,
  reducers: { ...viewReducers, ...outboxReducers },
  extraReducers: (builder) => {
    addViewCases(builder);
    addOutboxCases(builder);
    addCommentCases(builder);
    addInlineCases(builder);
    builder.addCase(wsEventReceived, (state, action) => applyRealtimeFrame(state, action.payload));
  },
});

/** The reducer the store uses: the slice behind the frame filter and the fast road for live messages. */
export const chatMessagesReducer = withLiveFrames(chatMessagesSlice.reducer);

export const {
  setTimelineNotices,
  resetMessagesView,
  setMessagesReadState,
  clearChatMessages,
  removeMessageLocal,
  patchMessageFiles,
  markMessagesReadBySelf,
  holdOutboxPlaceholder,
  discardRejectedOutboxPlaceholder,
  dropStaleOutboxPlaceholder,
} = chatMessagesSlice.actions;
export default chatMessagesSlice;
