// The jump to the first unread message: centred when rendered, else the window grows to it, else the messages
// around it are loaded first. `firstUnreadJumping` shows while a jump (also the one on opening) loads.
import { useCallback, useState } from 'react';
import { loadAroundMessage } from './aroundLoad';
import type { Latest } from './liveRefs';
import { frames, sleep } from './timelineWaits';
import type { TimelineLoader } from './useTimelineLoader';
import type { UnreadMarks } from './useUnreadMarks';

interface FirstUnreadJumpOptions {
  loader: TimelineLoader;
  unread: Pick<UnreadMarks, 'anchorNow' | 'hasFirstUnread'>;
  alive: Latest<boolean>;
  reveal: (chatMessageId: number) => boolean;
  centre: (chatMessageId: number, behavior?: ScrollBehavior) => boolean;
}

export function useFirstUnreadJump({
  loader,
  unread: { anchorNow, hasFirstUnread },
  alive,
  reveal,
  centre,
}: FirstUnreadJumpOptions) {
  const [firstUnreadJumping, setFirstUnreadJumping] = useState(false);

  const handleScrollFirstUnread = useCallback(async () => {
    const target = anchorNow.current?.anchorChatMessageId ?? 0;
    if (firstUnreadJumping || !target || !hasFirstUnread) return;
    if (centre(target)) return;
    if (reveal(target)) {
      await frames(2);
      if (alive.current) centre(target);
      return;
    }
    setFirstUnreadJumping(true);
    try {
      await loadAroundMessage(loader, target, () => alive.current);
      await sleep(80);
      if (!alive.current) return;
      if (reveal(target)) await frames(2);
      if (alive.current) centre(target);
    } finally {
      if (alive.current) setFirstUnreadJumping(false);
    }
  }, [firstUnreadJumping, hasFirstUnread, centre, reveal, loader, anchorNow, alive]);

  return { firstUnreadJumping, setFirstUnreadJumping, handleScrollFirstUnread };
}
