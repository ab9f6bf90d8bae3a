// As a chat becomes active with nothing in its timeline yet, its message snapshot starts loading, so the
// timeline's first load finds the cache database open and the record on its way instead of starting both then.
import type { ListenerMiddlewareInstance } from '@reduxjs/toolkit';
import { selectMessageView } from './chatMessagesSlice';
import type { TimelineRoot } from './chatMessages/model';
import { setChatId } from './chatSlice';
import { prefetchMessageSnapshot } from './messageCache';

interface PrefetchRoot extends TimelineRoot {
  chat: { chatId: string };
}

export function startSnapshotPrefetch(listeners: ListenerMiddlewareInstance): void {
  listeners.startListening.withTypes<PrefetchRoot>()({
    actionCreator: setChatId,
    effect: (_, api) => {
      const state = api.getState();
      const chatId = state.chat.chatId;
      if (!chatId || selectMessageView(state, chatId, {})?.ids.length) return;
      prefetchMessageSnapshot(chatId);
    },
  });
}
