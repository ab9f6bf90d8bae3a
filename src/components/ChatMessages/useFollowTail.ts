// The bottom of the list: a new last message is followed down when the reader is there or it is the reader's own
// (then the newest page is loaded first when the view is away from it), else counted below; the live tail (drafts,
// a streamed answer) is followed too; at the bottom everything counts as seen; and the button back to the latest
// messages.
import { useCallback, useEffect, useRef } from 'react';
import { isCommentMessage } from '../../api/decoders/message';
import type { AnyRecord } from '../../api/records';
import type { TimelineView } from '../../store/chatMessagesSlice';
import { loadInitial } from '../../store/chatMessagesSlice';
import { useLatest, type Latest } from './liveRefs';
import { TAIL_WINDOW, chatMessageIdOf, isOwnMessage, type TimelineMessage } from './timelineModel';
import { nextFrame } from './timelineWaits';
import type { RenderWindow } from './useRenderWindow';
import type { StickToBottom } from './useStickToBottom';
import type { TimelineLoader } from './useTimelineLoader';
import type { UnreadMarks } from './useUnreadMarks';

interface FollowTailOptions {
  loader: TimelineLoader;
  viewNow: Latest<TimelineView | undefined>;
  messages: readonly TimelineMessage[];
  keys: readonly string[];
  draftRecords: readonly AnyRecord[];
  stream: AnyRecord | null;
  atBottom: boolean;
  positioned: Latest<boolean>;
  alive: Latest<boolean>;
  unread: UnreadMarks;
  setWindow: RenderWindow['setWindow'];
  stick: StickToBottom;
}

/** The handler of the button back to the latest messages. */
export function useFollowTail({
  loader,
  viewNow,
  messages,
  keys,
  draftRecords,
  stream,
  atBottom,
  positioned,
  alive,
  unread: { forgetAll, arrivedBelow, seenToBottom, leaveForBottom, setIsNewMessage },
  setWindow,
  stick,
}: FollowTailOptions) {
  const atBottomNow = useLatest(atBottom);

  /** To the bottom of the newest page: the head is loaded first when the view is away from it. */
  const goToLatest = useCallback(async () => {
    const { dispatch, chatId, query, afterPage } = loader;
    setWindow(TAIL_WINDOW);
    if (viewNow.current?.hasMoreNewer) {
      const action = await dispatch(loadInitial({ chatId, query, resetToHead: true, forceSnapshot: true }));
      if (!alive.current || !loadInitial.fulfilled.match(action)) return;
      afterPage(action.payload);
      await nextFrame();
      stick.scrollToBottom('instant');
      return;
    }
    await nextFrame();
    if (alive.current) stick.scrollToBottom('instant');
  }, [loader, viewNow, alive, setWindow, stick]);
  const toLatest = useLatest(goToLatest);

  const lastKey = keys.length ? keys[keys.length - 1] : '';
  const seenLastKey = useRef<string | null>(null);
  useEffect(() => {
    if (seenLastKey.current === null || !lastKey) {
      if (lastKey) seenLastKey.current = lastKey;
      return;
    }
    if (seenLastKey.current === lastKey) return;
    seenLastKey.current = lastKey;
    const last = messages[messages.length - 1];
    if (isOwnMessage(last)) {
      // Sending one yourself goes to the bottom; a view away from the newest page loads it first, or the sent
      // message would sit after older ones and the live copy that replaces it would not join the view.
      forgetAll();
      void toLatest.current();
      return;
    }
    if (!atBottomNow.current) {
      const id = chatMessageIdOf(last);
      arrivedBelow(id && last.type !== 'suggested' && !isCommentMessage(last) ? id : 0);
      return;
    }
    setIsNewMessage(false);
    requestAnimationFrame(() => alive.current && stick.scrollToBottom('smooth'));
  }, [lastKey, messages, toLatest, stick, alive, atBottomNow, forgetAll, arrivedBelow, setIsNewMessage]);

  const liveTailKey = `${draftRecords.length}|${draftRecords.reduce(
    (latest, draft) => Math.max(latest, Number(draft.updatedAt) || 0),
    0,
  )}|${stream ? String(stream.updatedAt) : ''}`;
  useEffect(() => {
    if (liveTailKey === '0|0|' || !atBottomNow.current) return;
    requestAnimationFrame(() => alive.current && stick.scrollToBottom('smooth'));
  }, [liveTailKey, stick, alive, atBottomNow]);

  // At the bottom everything has been seen.
  useEffect(() => {
    if (!atBottom || !positioned.current) return;
    seenToBottom();
  }, [atBottom, lastKey, positioned, seenToBottom]);

  return useCallback(async () => {
    leaveForBottom();
    await goToLatest();
  }, [leaveForBottom, goToLatest]);
}
