import type { UnknownAction } from '@reduxjs/toolkit';
import { afterEach, expect, it, vi } from 'vitest';
import { animationFrameScheduler, createFrameFeed, FEED_CHUNK, FEED_FALLBACK_MS, FEED_SLICE_MS } from './frameFeed';

/** A scheduler the test runs by hand; it counts how often a run was asked for. */
function manual() {
  let pending: (() => void) | null = null;
  let asked = 0;
  const schedule = (run: () => void) => {
    asked += 1;
    pending = run;
    return () => {
      pending = null;
    };
  };
  const tick = () => {
    const run = pending;
    pending = null;
    run?.();
  };
  return { schedule, tick, asked: () => asked, waiting: () => pending !== null };
}

const shapeOf = (action: UnknownAction) =>
  Array.isArray(action.payload)
    ? action.payload.map((frame: { type: string; n?: number }) => frame.n ?? frame.type).join(',')
    : String((action.payload as { n?: number; type: string }).n ?? (action.payload as { type: string }).type);

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

it('frames that arrive before the next animation frame go in together, in order, deletions and pseudo-frames alone', () => {
  const actions: UnknownAction[] = [];
  const clock = manual();
  const feed = createFrameFeed((action) => actions.push(action), clock.schedule);
  feed.push({ type: 'chat_new_message', n: 1 });
  feed.push({ type: 'chat_typing', n: 2 });
  feed.push({ type: 'chat_delete_message', n: 3 });
  feed.push({ type: 'chat_new_message', n: 4 });
  expect(actions).toEqual([]);
  expect([clock.asked(), feed.pending()]).toEqual([1, 4]);
  clock.tick();
  expect(actions.map((action) => [action.type, shapeOf(action)])).toEqual([
    ['ws/eventsReceived', '1,2'],
    ['ws/eventReceived', '3'],
    ['ws/eventReceived', '4'],
  ]);
  expect([feed.pending(), clock.waiting()]).toEqual([0, false]);
});

it('a pass that runs out of time leaves the rest, in order, for the next animation frame', () => {
  const seen: number[] = [];
  const clock = manual();
  let time = 0;
  const feed = createFrameFeed(
    (action) => {
      for (const frame of action.payload as Array<{ n: number }>) seen.push(frame.n);
      time += FEED_SLICE_MS;
    },
    clock.schedule,
    () => time,
  );
  const total = FEED_CHUNK * 2 + 10;
  for (let n = 0; n < total; n += 1) feed.push({ type: 'chat_new_message', n });
  clock.tick();
  expect(seen.length).toBe(FEED_CHUNK);
  expect(clock.waiting()).toBe(true);
  clock.tick();
  clock.tick();
  expect(seen).toEqual(Array.from({ length: total }, (_, n) => n));
  expect(feed.pending()).toBe(0);
});

it('a frame the store fails on does not stall the frames after it; flush hands everything over at once', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const seen: string[] = [];
  const clock = manual();
  const feed = createFrameFeed((action) => {
    if (shapeOf(action) === '2') throw new Error('reducer failed');
    seen.push(shapeOf(action));
  }, clock.schedule);
  feed.push({ type: 'ws_open', n: 1 });
  feed.push({ type: 'ws_close', n: 2 });
  feed.push({ type: 'ws_open', n: 3 });
  feed.flush();
  expect(seen).toEqual(['1', '3']);
  expect([feed.pending(), clock.waiting()]).toEqual([0, false]);
});

it('without animation frames (a hidden window) the frames go in after the fallback timer', async () => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  vi.stubGlobal('requestAnimationFrame', () => 1);
  vi.stubGlobal('cancelAnimationFrame', () => undefined);
  const actions: UnknownAction[] = [];
  const feed = createFrameFeed((action) => actions.push(action), animationFrameScheduler);
  feed.push({ type: 'chat_typing' });
  await vi.advanceTimersByTimeAsync(FEED_FALLBACK_MS - 1);
  expect(actions).toHaveLength(0);
  await vi.advanceTimersByTimeAsync(1);
  expect(actions).toHaveLength(1);
});
