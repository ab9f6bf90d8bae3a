// The open thread: its first page, older pages, and the comments the realtime frames add and delete.
import { useCallback, useEffect, useReducer, useRef } from 'react';
import { messagesThreadList } from '../../api/chatApi';
import { isCancellation } from '../../api/client';
import { threadPageOf } from '../../api/decoders/comments';
import type { AnyRecord } from '../../api/records';
import { frameBus } from '../../store/frameBus';
import { toast } from '../../tolvane/ui';
import { EMPTY_THREAD, olderCursorOf, threadReducer } from './commentsModel';
import { failureText, FAILURE_CODES } from './failures';

const QUIET = { suppressErrorAlert: true };
const LIVE_FRAMES = new Set(['chat_new_message', 'chat_delete_message']);

export interface ThreadTarget {
  chatId: string;
  rootId: number;
  /** The drawer is open on this root and comments are on: only then does it load and follow frames. */
  active: boolean;
}

export function useCommentThread({ chatId, rootId, active }: ThreadTarget) {
  const [state, dispatch] = useReducer(threadReducer, EMPTY_THREAD);
  // Each load belongs to one opening of one root: an answer for an earlier one is dropped.
  const generation = useRef(0);
  const abort = useRef<AbortController | null>(null);
  const latest = useRef(state);
  latest.current = state;

  const load = useCallback(async () => {
    abort.current?.abort();
    const controller = new AbortController();
    abort.current = controller;
    const mine = ++generation.current;
    dispatch({ type: 'loadStart' });
    try {
      const answer = await messagesThreadList(
        { session_id: chatId, root_id: rootId, kind: 'comment' },
        { ...QUIET, signal: controller.signal },
      );
      if (mine !== generation.current) return;
      const page = threadPageOf(answer);
      dispatch({ type: 'loaded', comments: page.comments, hasMore: !page.isLastPage });
    } catch (error) {
      if (mine !== generation.current || isCancellation(error)) return;
      const text = failureText(error, FAILURE_CODES.threadLoad);
      toast.error(text);
      dispatch({ type: 'loadFailed', error: text });
    }
  }, [chatId, rootId]);

  const loadMore = useCallback(async () => {
    const now = latest.current;
    if (!now.hasMore || now.loading || now.loadingMore) return;
    const cursor = olderCursorOf(now.comments);
    if (!cursor) {
      dispatch({ type: 'noMore' });
      return;
    }
    const mine = generation.current;
    dispatch({ type: 'moreStart' });
    try {
      const answer = await messagesThreadList(
        { session_id: chatId, root_id: rootId, kind: 'comment', first_id: String(cursor) },
        { ...QUIET, signal: abort.current?.signal },
      );
      if (mine !== generation.current) return;
      const page = threadPageOf(answer);
      dispatch({ type: 'moreLoaded', comments: page.comments, hasMore: !page.isLastPage });
    } catch (error) {
      if (mine !== generation.current || isCancellation(error)) return;
      toast.error(failureText(error, FAILURE_CODES.threadLoadMore));
      dispatch({ type: 'moreFailed' });
    }
  }, [chatId, rootId]);

  // Opening (or another root): a fresh thread. Closing: answers still under way are dropped.
  useEffect(() => {
    if (!active) return undefined;
    dispatch({ type: 'reset' });
    void load();
    return () => {
      generation.current += 1;
      abort.current?.abort();
    };
  }, [active, load]);

  useEffect(() => {
    if (!active) return undefined;
    return frameBus.subscribe((frame) => {
      if (LIVE_FRAMES.has(frame.type)) dispatch({ type: 'frame', frame: frame, chatId, rootId });
    });
  }, [active, chatId, rootId]);

  const addSent = useCallback((message: AnyRecord) => dispatch({ type: 'sent', message, rootId }), [rootId]);

  return { state, load, loadMore, addSent };
}
