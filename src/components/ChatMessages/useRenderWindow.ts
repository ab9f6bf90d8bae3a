// The render window over the loaded messages: which of them are in the DOM, and the ways it moves. Growth at an
// edge the reader scrolls towards renders in a transition, so that scrolling stays smooth. A jump (to the latest
// messages after an own send, to a message) wins over an older page asked for before it: the page that lands
// after the jump must not pull the window back to where the reader was. A view's first render holds only the tail
// rows the viewport can show; the full tail window renders in a transition a frame after they have painted.
import { startTransition, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLatest } from './liveRefs';
import {
  TAIL_WINDOW,
  chatMessageIdOf,
  firstTailWindow,
  growAbove,
  messageKey,
  revealIndex,
  sameWindow,
  windowRange,
  type TimelineMessage,
  type WindowKeys,
} from './timelineModel';

export function useRenderWindow(messages: readonly TimelineMessage[]) {
  const keys = useMemo(() => messages.map((message) => messageKey(message)), [messages]);
  const [windowKeys, setWindowKeys] = useState<WindowKeys>(() =>
    firstTailWindow(typeof window === 'undefined' ? 0 : window.innerHeight),
  );
  const range = windowRange(keys, windowKeys);
  const capped = Boolean(windowKeys.cap) && !windowKeys.start;
  const hasMessages = messages.length > 0;
  useEffect(() => {
    if (!capped || !hasMessages) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        startTransition(() => setWindowKeys((current) => (current.cap && !current.start ? TAIL_WINDOW : current)));
      }, 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [capped, hasMessages]);
  const atTail = range.end >= keys.length;
  const rendered = useMemo(() => messages.slice(range.start, range.end), [messages, range.start, range.end]);
  // The window as the latest render saw it, for callbacks that outlive a render.
  const now = useLatest({ messages, keys, windowKeys, range });

  const jumpCount = useRef(0);
  /** How many jumps there have been: a page asked for under one count is not shown once the count moved on. */
  const jumps = useCallback(() => jumpCount.current, []);

  const setWindow = useCallback((next: WindowKeys | null) => {
    if (!next) return false;
    jumpCount.current += 1;
    setWindowKeys((current) =>
      current.start === next.start && current.end === next.end && current.cap === next.cap ? current : next,
    );
    return true;
  }, []);

  /** Growth at an edge the reader scrolls towards: rendered in slices. */
  const growWindow = useCallback((next: WindowKeys | null) => {
    if (!next) return false;
    startTransition(() => {
      setWindowKeys((current) => (sameWindow(current, next) ? current : next));
    });
    return true;
  }, []);

  /**
   * A page loaded above the message that was first: the window shows a step of it, unless a jump came after
   * `asked` (the jump count when the page was asked for).
   */
  const showAbove = useCallback((firstKey: string, asked = jumpCount.current) => {
    setWindowKeys((window) => (jumpCount.current !== asked ? window : growAbove(window, firstKey)));
  }, []);

  /** Grows the window so that a loaded chat message shows; whether it grew. */
  const reveal = useCallback(
    (chatMessageId: number) => {
      const { messages: list, keys: listKeys, windowKeys: current } = now.current;
      const index = list.findIndex((message) => chatMessageIdOf(message) === chatMessageId);
      return setWindow(revealIndex(listKeys, current, index));
    },
    [now, setWindow],
  );

  return { keys, range, atTail, rendered, now, jumps, setWindow, growWindow, showAbove, reveal };
}

export type RenderWindow = ReturnType<typeof useRenderWindow>;
