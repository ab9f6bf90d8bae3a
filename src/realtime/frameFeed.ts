// Live frames reach the store a batch at a time: the frames that arrive before the page's next animation frame go
// in together, in arrival order, through `dispatchFrames` (one store pass per run of ordinary frames). A burst then
// costs one render and the store's per-pass work once, not once per frame; the frame bus still hands every frame
// to its subscribers, one by one and in order. A pass stops after a time slice and leaves the rest for the next
// animation frame, so the page answers input during a flood. Animation frames stop in a hidden window; a timer
// takes over there.
import type { UnknownAction } from '@reduxjs/toolkit';
import { dispatchFrames } from '../store/frameBatch';
import { frameBus } from '../store/frameBus';
import type { RealtimeFrame } from '../store/wsActions';

/** When no animation frame comes (a hidden window), the frames go in after this long. */
export const FEED_FALLBACK_MS = 100;
/** A pass hands frames to the store for about this long, then yields to the page. */
export const FEED_SLICE_MS = 12;
/** Frames per store pass within a slice (the slice's time is checked between passes). */
export const FEED_CHUNK = 500;

/** Asks for `run` to be called soon; answers the function that withdraws the request. */
export type FeedScheduler = (run: () => void) => () => void;

export const animationFrameScheduler: FeedScheduler = (run) => {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    cancel();
    run();
  };
  const frame = typeof requestAnimationFrame === 'function' ? requestAnimationFrame(once) : null;
  const timer = setTimeout(once, FEED_FALLBACK_MS);
  const cancel = () => {
    if (frame !== null && typeof cancelAnimationFrame === 'function') cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
  return () => {
    done = true;
    cancel();
  };
};

export interface FrameFeed {
  /** Queues one frame for the next pass. */
  push(frame: RealtimeFrame): void;
  /** Hands every queued frame to the store now. */
  flush(): void;
  /** Number of frames waiting. */
  pending(): number;
}

export function createFrameFeed(
  dispatch: (action: UnknownAction) => unknown,
  schedule: FeedScheduler = animationFrameScheduler,
  now: () => number = () => performance.now(),
): FrameFeed {
  let queue: RealtimeFrame[] = [];
  let head = 0;
  let withdraw: (() => void) | null = null;

  // A reducer or listener that fails on one action must not stall the feed: the frames after it still go in.
  const guarded = (action: UnknownAction) => {
    try {
      dispatch(action);
    } catch (error) {
      console.error('[DE Zavu realtime] frames failed in the store:', error);
    }
  };
  const pass = (frames: RealtimeFrame[]) => dispatchFrames(guarded, frames);
  // Readers that collect frames (the chat list) take in the whole pass at its end, not each store dispatch in it.
  const drain = (budgetMs: number) =>
    frameBus.together(() => {
      const start = now();
      while (head < queue.length) {
        const chunk = queue.slice(head, head + FEED_CHUNK);
        head += chunk.length;
        pass(chunk);
        if (now() - start >= budgetMs) break;
      }
      if (head >= queue.length) {
        queue = [];
        head = 0;
      }
    });
  const request = () => {
    withdraw ??= schedule(run);
  };
  function run() {
    withdraw = null;
    drain(FEED_SLICE_MS);
    if (head < queue.length) request();
  }

  return {
    push(frame) {
      queue.push(frame);
      request();
    },
    flush() {
      withdraw?.();
      withdraw = null;
      drain(Infinity);
    },
    pending: () => queue.length - head,
  };
}
