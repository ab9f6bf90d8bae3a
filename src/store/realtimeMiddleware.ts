// The two middlewares around the realtime reducers: the stream-delta batcher (after them) turns a flood of text
// pieces into one store change per chat per 50 ms; the comment refresher (before them, while the deleted comment
// is still loaded) asks once for a thread's counters after a burst of deletions.
import type { Middleware } from '@reduxjs/toolkit';
import { aboutMessageIdOf } from '../api/decoders/frame';
import { asRecord, type AnyRecord } from '../api/records';
import { toSessionKey } from '../api/sessionKeys';
import { positiveNumeric } from '../lib/values';
import { streamDeltaFlushed } from './chatStreamSlice';
import { refreshCommentsThreadMeta } from './chatMessagesSlice';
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

export function createStreamDeltaBatcher(): Middleware {
  return (api) => {
    const pending = new Map<string, { pieces: string[]; timer: ReturnType<typeof setTimeout> }>();
    const flush = (chatId: string) => {
      const entry = pending.get(chatId);
      if (!entry) return;
      pending.delete(chatId);
      const delta = entry.pieces.join('');
      if (delta) api.dispatch(streamDeltaFlushed({ chatId, delta }));
    };
    const take = (frame: AnyRecord) => {
      if (frame.type === 'chat_stream_delta') {
        const delta = asRecord(frame.message)?.delta;
        const chatId = frameChatOf(frame);
        if (!chatId || typeof delta !== 'string' || !delta) return;
        const entry = pending.get(chatId);
        if (entry) entry.pieces.push(delta);
        else pending.set(chatId, { pieces: [delta], timer: setTimeout(() => flush(chatId), STREAM_BATCH_MS) });
      } else if (typeof frame.type === 'string' && CANCELS_STREAM.has(frame.type)) {
        const chatId = frameChatOf(frame);
        const entry = pending.get(chatId);
        if (entry) {
          clearTimeout(entry.timer);
          pending.delete(chatId);
        }
      }
    };
    return (next) => (action) => {
      const result = next(action);
      for (const frame of framesOfAction(action)) if (asRecord(frame)) take(frame);
      return result;
    };
  };
}

interface CommentRoot {
  chatMessages: { entities: Record<string, AnyRecord> };
  chat: { chatId: string };
}

export function createCommentRefresher(): Middleware<object, CommentRoot> {
  return (api) => {
    const timers = new Map<string, ReturnType<typeof setTimeout>>();
    return (next) => (action) => {
      // Read before the reducers, while the deleted comment is still loaded (a batch: as before the batch).
      for (const frame of framesOfAction(action)) {
        if (frame?.type !== 'chat_delete_message') continue;
        const message = asRecord(frame.message) ?? {};
        const id = positiveNumeric(aboutMessageIdOf(message));
        const loaded = id ? api.getState().chatMessages.entities[String(id)] : undefined;
        const rootId = positiveNumeric(loaded?.thread_root_id);
        if (loaded && Number(loaded.is_comment) === 1 && rootId) {
          const chatId = frameChatOf(frame) || toSessionKey(api.getState().chat.chatId);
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
      return next(action);
    };
  };
}
