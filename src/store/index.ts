// The application store: 14 keys, one slice each, created once when this module is first evaluated.
import { configureStore } from '@reduxjs/toolkit';
import chatAclSlice from './chatAclSlice';
import chatDraftsSlice from './chatDraftsSlice';
import chatInitSlice from './chatInitSlice';
import chatMessagesSlice from './chatMessagesSlice';
import chatSlice from './chatSlice';
import contactsSlice from './contactsSlice';
import callbackAckSlice from './callbackAckSlice';
import { createCallbackAckMiddleware } from './callbackAckMiddleware';
import chatStreamSlice from './chatStreamSlice';
import conversationQueueSlice from './conversationQueueSlice';
import inlineBotsSlice from './inlineBotsSlice';
import inlineModeSlice from './inlineModeSlice';
import messageDraftsSlice from './messageDraftsSlice';
import scheduledMessagesSlice from './scheduledMessagesSlice';
import wsEventsSlice from './wsEventsSlice';

export const reducer = {
  chatInit: chatInitSlice.reducer,
  chatAcl: chatAclSlice.reducer,
  chat: chatSlice.reducer,
  chatMessages: chatMessagesSlice.reducer,
  chatStream: chatStreamSlice.reducer,
  scheduledMessages: scheduledMessagesSlice.reducer,
  chatDrafts: chatDraftsSlice.reducer,
  messageDrafts: messageDraftsSlice.reducer,
  inlineMode: inlineModeSlice.reducer,
  inlineBots: inlineBotsSlice.reducer,
  callbackAck: callbackAckSlice.reducer,
  conversationQueue: conversationQueueSlice.reducer,
  contacts: contactsSlice.reducer,
  wsEvents: wsEventsSlice.reducer,
};

/**
 * Builds a store of this shape. Middleware order after the library's defaults, as the features land:
 * stream-delta batcher, comment-thread refresher, callback acknowledgements, realtime replay trigger.
 */
export function createAppStore() {
  return configureStore({
    reducer,
    // Records from the backend (dates, error objects in rejections) are kept as they come.
    middleware: (getDefault) =>
      getDefault({ serializableCheck: false, immutableCheck: false }).concat(createCallbackAckMiddleware()),
  });
}

const appStore = createAppStore();

export type AppStore = ReturnType<typeof createAppStore>;
export type RootState = ReturnType<AppStore['getState']>;
export type AppDispatch = AppStore['dispatch'];
export { appStore };
export default appStore;
