// Which pin the bar shows: the one nearest to what the reader sees, and after a click on the bar the pin it jumped
// to, then the next older one once the timeline got there. A jump and the moments after it hold the reading-follow
// back, so the bar does not flip while the view travels.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { PinnedMessage } from '../../api/decoders/pinnedMessages';
import { useChatScroll, useChatScrollViewport } from '../ChatScroll';
import type { MergeRequest } from './usePinsState';
import { findPin, followingPin, followReading, nearestPin, pinKey, shownAfterMerge, type PinsState } from './pinsModel';

const JUMP_HOLD_MS = 2_400;
const ARRIVED_HOLD_MS = 900;
const FAILED_HOLD_MS = 300;
const USER_SCROLL_AFTER_MS = 30;

interface PendingJump {
  nonce: number;
  targetKey: string;
  nextKey: string | null;
  startedAt: number;
}

export function useShownPin(items: readonly PinnedMessage[]) {
  const { scrollToMessage, scrollRequestStatus } = useChatScroll();
  const { viewportSnapshot: viewport } = useChatScrollViewport();
  const [shownKey, setShownKey] = useState<string | null>(null);
  const shownRef = useRef(shownKey);
  shownRef.current = shownKey;
  const itemsRef = useRef(items);
  itemsRef.current = items;
  const pending = useRef<PendingJump | null>(null);
  const holdUntil = useRef(0);
  const anchorRef = useRef(viewport.anchorChatMessageId);
  anchorRef.current = viewport.anchorChatMessageId;

  const show = useCallback((pin: PinnedMessage | null) => setShownKey(pin ? pinKey(pin) : null), []);

  // A changed list keeps the shown pin while it is listed, else shows the first.
  useEffect(() => {
    if (!findPin(items, shownRef.current)) show(items[0] ?? null);
  }, [items, show]);

  // Following the reading, and a user scroll that ends a pending jump.
  useEffect(() => {
    const jump = pending.current;
    const anchor = viewport.anchorChatMessageId;
    if (jump) {
      if (viewport.source !== 'user' || viewport.updatedAt <= jump.startedAt + USER_SCROLL_AFTER_MS) return;
      pending.current = null;
      holdUntil.current = 0;
      if (anchor > 0) show(nearestPin(itemsRef.current, anchor));
      return;
    }
    if (viewport.source === 'programmatic' || Date.now() < holdUntil.current || anchor <= 0) return;
    const next = followReading(itemsRef.current, findPin(itemsRef.current, shownRef.current), {
      anchor,
      min: viewport.minVisibleChatMessageId,
      max: viewport.maxVisibleChatMessageId,
    });
    if (next) show(next);
  }, [viewport, items, show]);

  // The timeline's answer to the bar's jump.
  useEffect(() => {
    const jump = pending.current;
    if (!jump || !scrollRequestStatus || scrollRequestStatus.nonce !== jump.nonce) return;
    if (scrollRequestStatus.state === 'resolved') {
      pending.current = null;
      const next = findPin(itemsRef.current, jump.nextKey);
      if (next && shownRef.current === jump.targetKey) show(next);
      holdUntil.current = Date.now() + ARRIVED_HOLD_MS;
    } else if (scrollRequestStatus.state === 'failed') {
      pending.current = null;
      holdUntil.current = Date.now() + FAILED_HOLD_MS;
    }
  }, [scrollRequestStatus, show]);

  /** Jumps to the pin (the shown one by default); the following pin is shown once the timeline got there. */
  const goTo = useCallback(
    (pin?: PinnedMessage | null) => {
      const target = pin ?? findPin(itemsRef.current, shownRef.current);
      if (!target) return;
      show(target);
      const next = followingPin(itemsRef.current, target);
      const nonce = scrollToMessage(target.messageId, target.chatMessageId, { highlightKind: 'pin' });
      if (nonce === null) return;
      pending.current = {
        nonce,
        targetKey: pinKey(target),
        nextKey: next ? pinKey(next) : null,
        startedAt: Date.now(),
      };
      holdUntil.current = Date.now() + JUMP_HOLD_MS;
    },
    [scrollToMessage, show],
  );

  /** After an action's answer was merged: which pin to show now. */
  const afterMerge = useCallback(
    (state: PinsState, request: MergeRequest) => {
      show(
        shownAfterMerge(
          state.items,
          request.action,
          shownRef.current,
          anchorRef.current,
          request.concerned,
          state.current,
        ),
      );
    },
    [show],
  );

  return { shown: findPin(items, shownKey), goTo, afterMerge };
}
