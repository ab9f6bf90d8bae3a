// The unread marks of one view: the first unread message (the divider and its jump), the unread messages seen
// elsewhere, the ones that arrived below the reader (the counter) and the "new message" dot.
import { useCallback, useEffect, useState } from 'react';
import { useLatest } from './liveRefs';
import { TIMELINE_EVENTS } from './timelineEvents';
import { unreadBelowCount, type FirstUnreadAnchor } from './timelineModel';
import { seenChatMessageIdOf } from './timelineInputs';

export function useUnreadMarks(chatId: string, filtered: boolean) {
  const [anchor, setAnchor] = useState<FirstUnreadAnchor | null>(null);
  const [consumed, setConsumed] = useState<ReadonlySet<number>>(() => new Set());
  const [below, setBelow] = useState<ReadonlySet<number>>(() => new Set());
  const [isNewMessage, setIsNewMessage] = useState(false);
  const anchorNow = useLatest(anchor);

  useEffect(() => {
    const onSeen = (event: Event) => {
      const id = seenChatMessageIdOf((event as CustomEvent).detail, chatId);
      if (!id) return;
      setConsumed((set) => (set.has(id) ? set : new Set(set).add(id)));
      setBelow((set) => {
        if (!set.has(id)) return set;
        const next = new Set(set);
        next.delete(id);
        return next;
      });
    };
    window.addEventListener(TIMELINE_EVENTS.unreadSeen, onSeen);
    return () => window.removeEventListener(TIMELINE_EVENTS.unreadSeen, onSeen);
  }, [chatId]);

  /** The reader's own message went out: nothing is unread any more. */
  const forgetAll = useCallback(() => {
    setAnchor(null);
    setConsumed(new Set());
    setBelow(new Set());
    setIsNewMessage(false);
  }, []);

  /** A message arrived below the reader; a positive id counts it as unread. */
  const arrivedBelow = useCallback((chatMessageId: number) => {
    if (chatMessageId) setBelow((set) => new Set(set).add(chatMessageId));
    setIsNewMessage(true);
  }, []);

  /** The reader is at the bottom: everything has been seen. */
  const seenToBottom = useCallback(() => {
    setAnchor((current) => (current && !current.consumedAll ? { ...current, consumedAll: true } : current));
    setBelow((set) => (set.size ? new Set() : set));
  }, []);

  /** The reader asked for the latest messages. */
  const leaveForBottom = useCallback(() => {
    setAnchor((current) => (current ? { ...current, consumedAll: true } : current));
    setBelow(new Set());
    setIsNewMessage(false);
  }, []);

  const firstUnreadChatMessageId = !filtered && anchor ? anchor.anchorChatMessageId : 0;
  const hasFirstUnread =
    firstUnreadChatMessageId > 0 && !consumed.has(firstUnreadChatMessageId) && !anchor?.consumedAll;

  return {
    anchorNow,
    setAnchor,
    isNewMessage,
    setIsNewMessage,
    forgetAll,
    arrivedBelow,
    seenToBottom,
    leaveForBottom,
    firstUnreadChatMessageId,
    hasFirstUnread,
    unreadBelow: unreadBelowCount(anchor, consumed, below, filtered),
  };
}

export type UnreadMarks = ReturnType<typeof useUnreadMarks>;
