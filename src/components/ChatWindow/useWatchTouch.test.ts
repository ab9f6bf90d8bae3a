import { startWatchTouch, WATCH_INTERVAL_MS } from './useWatchTouch';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('touches at once and every 20 s, aborts a running request on the next tick and on leaving', () => {
  const signals: AbortSignal[] = [];
  const touch = vi.fn((_body: Record<string, unknown>, config: Record<string, unknown>) => {
    signals.push(config.signal as AbortSignal);
    return new Promise<unknown>(() => undefined);
  });
  const stop = startWatchTouch('SESSION-1', touch);
  expect(touch).toHaveBeenCalledWith(
    { scope: 'chat_session', session_id: 'SESSION-1' },
    expect.objectContaining({ suppressErrorAlert: true }),
  );
  vi.advanceTimersByTime(WATCH_INTERVAL_MS);
  expect(touch).toHaveBeenCalledTimes(2);
  expect(signals[0].aborted).toBe(true);
  stop();
  expect(signals[1].aborted).toBe(true);
  vi.advanceTimersByTime(WATCH_INTERVAL_MS * 3);
  expect(touch).toHaveBeenCalledTimes(2);
});

it('a failing touch is silent and the heartbeat goes on', async () => {
  const touch = vi.fn(() => Promise.reject(new Error('down')));
  const stop = startWatchTouch('SESSION-1', touch);
  await Promise.resolve();
  vi.advanceTimersByTime(WATCH_INTERVAL_MS);
  expect(touch).toHaveBeenCalledTimes(2);
  stop();
});
