// Two store listeners of realtime frames: the stream-delta batcher turns a flood of text pieces into one store
// change per chat per 50 ms; the comment refresher (reading the state from before the reducers, while the deleted
// comment is still loaded) asks once for a thread's counters after a burst of deletions.
import type { Dispatch, ListenerMiddlewareInstance } from '@reduxjs/toolkit';
import { aboutMessageIdOf } from '../api/decoders/frame';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { positiveNumeric } from '../lib/values';
import { streamDeltaFlushed } from './chatStreamSlice';
import { messageOf, refreshCommentsThreadMeta, type ChatMessagesState } from './chatMessagesSlice';
import { frameChatOf } from './realtimeFrames';
import { framesOfAction } from './wsActions';

export const STREAM_BATCH_MS = 50;
export const COMMENT_REFRESH_MS = 200;

const CANCELS_STREAM = new Set([
  'chat_new_stream_message',
  'chat_stream_start',
  'chat_new_message',
  'chat_edit_message',
  'chat_inline_message_edit',
  'chat_inline_message_delete',
  'chat_delete_message',
]);

export function startStreamDeltaBatcher(listeners: ListenerMiddlewareInstance): void {
  const pending = new Map<string, { pieces: string[]; timer: ReturnType<typeof setTimeout> }>();
  const flush = (chatId: string, dispatch: Dispatch) => {
    const entry = pending.get(chatId);
    if (!entry) return;
    pending.delete(chatId);
    const delta = entry.pieces.join('');
    if (delta) dispatch(streamDeltaFlushed({ chatId, delta }));
  };
  const take = (frame: AnyRecord, dispatch: Dispatch) => {
    if (frame.type === 'chat_stream_delta') {
      const delta = asRecord(frame.message)?.delta;
      const chatId = frameChatOf(frame);
      if (!chatId || typeof delta !== 'string' || !delta) return;
      const entry = pending.get(chatId);
      if (entry) entry.pieces.push(delta);
      else pending.set(chatId, { pieces: [delta], timer: setTimeout(() => flush(chatId, dispatch), STREAM_BATCH_MS) });
    } else if (typeof frame.type === 'string' && CANCELS_STREAM.has(frame.type)) {
      const chatId = frameChatOf(frame);
      const entry = pending.get(chatId);
      if (entry) {
        clearTimeout(entry.timer);
        pending.delete(chatId);
      }
    }
  };
  listeners.startListening({
    // Only frames that start or extend a batch, or may cancel one, wake the listener.
    predicate: (action) =>
      framesOfAction(action).some(
        (frame) => frame?.type === 'chat_stream_delta' || (pending.size > 0 && CANCELS_STREAM.has(frame?.type)),
      ),
    effect: (action, api) => {
      for (const frame of framesOfAction(action)) if (asRecord(frame)) take(frame, api.dispatch);
    },
  });
}

interface CommentRoot {
  chatMessages: ChatMessagesState;
  chat: { chatId: string };
}

export function startCommentRefresher(listeners: ListenerMiddlewareInstance): void {
  const timers = new Map<string, ReturnType<typeof setTimeout>>();
  listeners.startListening.withTypes<CommentRoot>()({
    predicate: (action) => framesOfAction(action).some((frame) => frame?.type === 'chat_delete_message'),
    effect: (action, api) => {
      // Read the state from before the reducers, while the deleted comment is still loaded (a batch: as before it).
      const before = api.getOriginalState();
      for (const frame of framesOfAction(action)) {
        if (frame?.type !== 'chat_delete_message') continue;
        const message = asRecord(frame.message) ?? {};
        const id = positiveNumeric(aboutMessageIdOf(message));
        const loaded = id ? messageOf(before.chatMessages, id) : undefined;
        const rootId = positiveNumeric(loaded?.thread_root_id);
        if (loaded && Number(loaded.is_comment) === 1 && rootId) {
          const chatId = frameChatOf(frame) || toSessionKey(before.chat.chatId);
          const key = `${chatId}:${rootId}`;
          const running = timers.get(key);
          if (running) clearTimeout(running);
          timers.set(
            key,
            setTimeout(() => {
              timers.delete(key);
              void api.dispatch(refreshCommentsThreadMeta({ chatId, rootId }) as never);
            }, COMMENT_REFRESH_MS),
          );
        }
      }
    },
  });
}
