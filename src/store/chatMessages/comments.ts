// Comment threads: a root message's thread meta, refreshed from the backend and counted as comments come and go.
import { createAsyncThunk, type ActionReducerMapBuilder } from '@reduxjs/toolkit';
import { messagesThreadMeta } from '../../api/chatApi';
import { frameCommentRootOf } from '../../api/decoders/message';
import { asRecord, type AnyRecord } from '../../api/records';
import { toSessionKey } from '../../api/sessionKeys';
import { failureOf, TIMELINE_TEXTS, type ChatMessagesState, type Message, type TimelineRoot } from './model';
import { messageOf, updateMessage } from './timeline';

export const refreshCommentsThreadMeta = createAsyncThunk<
  { chatId: string; rootId: number; thread: unknown },
  { chatId: unknown; rootId: unknown },
  { state: TimelineRoot; rejectValue: string }
>('chatMessages/refreshCommentsThreadMeta', async (arg, { signal, rejectWithValue }) => {
  const chatId = toSessionKey(arg.chatId);
  if (!chatId) return rejectWithValue(TIMELINE_TEXTS.chatIdEmpty);
  const rootId = Number(arg.rootId);
  if (!Number.isFinite(rootId) || rootId <= 0) return rejectWithValue(TIMELINE_TEXTS.rootIdInvalid);
  try {
    const answer = await messagesThreadMeta(
      { session_id: chatId, root_id: rootId, kind: 'comment' },
      { suppressErrorAlert: true, signal },
    );
    return { chatId, rootId, thread: answer.thread };
  } catch (error) {
    return rejectWithValue(failureOf(error, TIMELINE_TEXTS.refreshThreadFailed, signal));
  }
});

/** A new comment counts on its root, when the root is loaded. */
export function countNewComment(state: ChatMessagesState, message: Message, raw: AnyRecord): void {
  const rootId = frameCommentRootOf(message, raw);
  if (!(rootId > 0)) return;
  updateMessage(state, rootId, (root) => {
    const thread = asRecord(root.thread) ?? {};
    root.thread = {
      ...thread,
      root_id: thread.root_id ?? rootId,
      comments_count: (Number(thread.comments_count) || 0) + 1,
      last_comment_at: message.date || raw.date || thread.last_comment_at || null,
    };
  });
}

/** A deleted comment no longer counts on its root. */
export function countDeletedComment(state: ChatMessagesState, loaded: Message | undefined): void {
  if (!loaded || Number(loaded.is_comment) !== 1) return;
  updateMessage(state, Number(loaded.thread_root_id), (root) => {
    const thread = asRecord(root.thread);
    if (thread) root.thread = { ...thread, comments_count: Math.max(0, (Number(thread.comments_count) || 0) - 1) };
  });
}

export function addCommentCases(builder: ActionReducerMapBuilder<ChatMessagesState>): void {
  builder.addCase(refreshCommentsThreadMeta.fulfilled, (state, action) => {
    const { rootId, thread } = action.payload;
    if (!(rootId > 0) || !messageOf(state, rootId)) return;
    updateMessage(state, rootId, (root) => {
      const old = asRecord(root.thread) ?? {};
      const incoming = asRecord(thread) ?? {};
      const given = Number(incoming.root_id);
      root.thread = {
        ...old,
        ...incoming,
        root_id:
          incoming.root_id !== undefined && incoming.root_id !== null && Number.isFinite(given)
            ? given
            : (old.root_id ?? rootId),
      };
    });
  });
}
