// The application store: 14 keys, one slice each, created once when this module is first evaluated.
import { configureStore, createListenerMiddleware, type Middleware } from '@reduxjs/toolkit';
import { frameBus } from './frameBus';
import { startReplayTrigger, timelineReplay } from './replay';
import { registerTimelineReplay } from './chatMessagesSlice';
import { startCommentRefresher, startStreamDeltaBatcher } from './realtimeMiddleware';
import chatAclSlice from './chatAclSlice';
import chatDraftsSlice from './chatDraftsSlice';
import chatInitSlice from './chatInitSlice';
import { chatMessagesReducer } from './chatMessagesSlice';
import { chatReducer } from './chatSlice';
import contactsSlice from './contactsSlice';
import callbackAckSlice from './callbackAckSlice';
import { startCallbackAcks } from './callbackAckMiddleware';
import { chatStreamReducer } from './chatStreamSlice';
import conversationQueueSlice from './conversationQueueSlice';
import inlineBotsSlice from './inlineBotsSlice';
import inlineModeSlice from './inlineModeSlice';
import { messageDraftsReducer } from './liveDraftsSlice';
import { scheduledMessagesReducer } from './scheduledMessagesSlice';
import { wsEventsReducer } from './wsEventsSlice';
import { onlyFrames } from './realtimeFrames';
import { framesOfAction } from './wsActions';
import { combineWithFrameBatches } from './frameBatch';
import { startSnapshotPrefetch } from './snapshotPrefetch';

export const reducer = {
  chatInit: chatInitSlice.reducer,
  chatAcl: chatAclSlice.reducer,
  chat: chatReducer,
  chatMessages: chatMessagesReducer,
  chatStream: chatStreamReducer,
  scheduledMessages: scheduledMessagesReducer,
  chatDrafts: chatDraftsSlice.reducer,
  messageDrafts: messageDraftsReducer,
  inlineMode: onlyFrames(inlineModeSlice.reducer, new Set(['chat_inline_results'])),
  inlineBots: inlineBotsSlice.reducer,
  callbackAck: callbackAckSlice.reducer,
  conversationQueue: conversationQueueSlice.reducer,
  contacts: contactsSlice.reducer,
  wsEvents: wsEventsReducer,
};

/**
 * Builds a store of this shape. Middlewares: the listener middleware (`listeners.ts`; first, so that dispatching
 * `addAppListener` is typed to answer the unsubscribe), the library's defaults, then the frame bus. The store's own
 * listeners, run in this order once the frame bus has the action's frames: realtime replay trigger, callback
 * acknowledgements, comment-thread refresher, stream-delta batcher, message snapshot prefetch.
 */
export function createAppStore() {
  const listeners = createListenerMiddleware();
  startReplayTrigger(listeners);
  startCallbackAcks(listeners);
  startCommentRefresher(listeners);
  startStreamDeltaBatcher(listeners);
  startSnapshotPrefetch(listeners);
  return configureStore({
    // A batch of frames (`ws/eventsReceived`) is folded frame by frame in one pass.
    reducer: combineWithFrameBatches(reducer),
    // Records from the backend (dates, error objects in rejections) are kept as they come.
    middleware: (getDefault) =>
      getDefault({ serializableCheck: false, immutableCheck: false })
        .prepend(listeners.middleware)
        .concat(frameBusMiddleware),
  });
}

/**
 * Hands every frame, wherever it was dispatched from, to the frame bus once the reducers have run; the frames of a
 * batch one by one, in order, after the whole batch. A plain middleware: it takes every frame, and a listener would
 * cost an abort controller and a promise per frame (about half as much again per live frame in bench/realtime).
 */
const frameBusMiddleware: Middleware = () => (next) => (action) => {
  const result = next(action);
  let published = false;
  for (const frame of framesOfAction(action)) {
    if (typeof frame?.type !== 'string') continue;
    frameBus.publish(frame);
    published = true;
  }
  if (published) frameBus.delivered();
  return result;
};

// The timeline opens chats from the message cache and replays what they missed.
registerTimelineReplay(timelineReplay);

const appStore = createAppStore();

export type AppStore = ReturnType<typeof createAppStore>;
export type RootState = ReturnType<AppStore['getState']>;
export type AppDispatch = AppStore['dispatch'];
export { appStore };
export default appStore;
