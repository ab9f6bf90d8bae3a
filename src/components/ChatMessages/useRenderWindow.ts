// The render window over the loaded messages: which of them are in the DOM, and the ways it moves. Growth at an
// edge the reader scrolls towards renders in a transition, so that scrolling stays smooth.
import { startTransition, useCallback, useMemo, useState } from 'react';
import { useLatest } from './liveRefs';
import {
  TAIL_WINDOW,
  chatMessageIdOf,
  growAbove,
  messageKey,
  revealIndex,
  windowRange,
  type TimelineMessage,
  type WindowKeys,
} from './timelineModel';

export function useRenderWindow(messages: readonly TimelineMessage[]) {
  const keys = useMemo(() => messages.map((message) => messageKey(message)), [messages]);
  const [windowKeys, setWindowKeys] = useState<WindowKeys>(TAIL_WINDOW);
  const range = windowRange(keys, windowKeys);
  const atTail = range.end >= keys.length;
  const rendered = useMemo(() => messages.slice(range.start, range.end), [messages, range.start, range.end]);
  // The window as the latest render saw it, for callbacks that outlive a render.
  const now = useLatest({ messages, keys, windowKeys, range });

  const setWindow = useCallback((next: WindowKeys | null) => {
    if (!next) return false;
    setWindowKeys((current) => (current.start === next.start && current.end === next.end ? current : next));
    return true;
  }, []);

  /** Growth at an edge the reader scrolls towards: rendered in slices. */
  const growWindow = useCallback((next: WindowKeys | null) => {
    if (!next) return false;
    startTransition(() => {
      setWindowKeys((current) =>
        current.start === next.start && current.end === next.end && current.grow === next.grow ? current : next,
      );
    });
    return true;
  }, []);

  /** A page loaded above the message that was first: the window shows a step of it. */
  const showAbove = useCallback((firstKey: string) => {
    setWindowKeys((window) => growAbove(window, firstKey));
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

  return { keys, range, atTail, rendered, now, setWindow, growWindow, showAbove, reveal };
}

export type RenderWindow = ReturnType<typeof useRenderWindow>;
