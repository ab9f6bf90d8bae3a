import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRuntime } from '../../test/apiWorld';
import { retryDelay, useCurrentUserCheck } from './useCurrentUserCheck';

const registered = () =>
  Promise.resolve(new Response(JSON.stringify({ success: true, registered: true, user: { name: 'Анна' } })));
const refused = () => Promise.reject(new TypeError('Load failed'));
const htmlSite = () => Promise.resolve(new Response('<!DOCTYPE html><html><body>Сайт</body></html>'));

/**
 * /api/User/me answering from the list in turn (the last answer repeats); nothing else answers (the check's
 * probe of a refused address finds no server). The mock counts only the checks.
 */
function answers(...list: Array<() => Promise<Response>>) {
  let call = 0;
  const checks = vi.fn(() => list[Math.min(call++, list.length - 1)]());
  vi.stubGlobal(
    'fetch',
    vi.fn((url: string) =>
      String(url).includes('/api/User/me') ? checks() : Promise.reject(new TypeError('Load failed')),
    ),
  );
  return checks;
}

/** Lets the timers and the answers they start run for the given time. */
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  useRuntime();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('useCurrentUserCheck', () => {
  it('a refresh aborts the running check; only the newer answer counts', async () => {
    const signals: AbortSignal[] = [];
    let call = 0;
    vi.stubGlobal(
      'fetch',
      vi.fn((_url: string, init: RequestInit) => {
        signals.push(init.signal as AbortSignal);
        call += 1;
        if (call === 1) return new Promise<Response>(() => undefined); // never answers
        return Promise.resolve(
          new Response(JSON.stringify({ success: true, registered: true, user: { name: 'Анна' } })),
        );
      }),
    );
    const { result } = renderHook(() => useCurrentUserCheck());
    expect(result.current.status).toBe('checking');
    await act(async () => {
      await result.current.refresh();
    });
    expect(signals[0].aborted).toBe(true);
    expect(result.current).toMatchObject({ status: 'authenticated', user: { name: 'Анна' }, error: null });
  });

  it('a failure shows as "failed" with its text', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => new Response('', { status: 502 })),
    );
    const { result } = renderHook(() => useCurrentUserCheck());
    await waitFor(() => expect(result.current.status).toBe('failed'));
    expect(result.current.error).toBe('Ошибка /api/User/me: HTTP 502');
  });

  it('the delays grow to 8 s and stay there', () => {
    expect([0, 1, 2, 3, 4, 9].map(retryDelay)).toEqual([1000, 2000, 4000, 8000, 8000, 8000]);
  });

  describe('retries', () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it('an unreachable server is checked again after 1, 2 and 4 s, keeping the failure on screen meanwhile', async () => {
      const fetchMock = answers(refused, refused, refused, registered);
      const { result } = renderHook(() => useCurrentUserCheck());
      await pass(0);
      expect(result.current).toMatchObject({
        status: 'failed',
        error: 'Load failed',
        problem: { kind: 'unreachable', address: 'https://chat.example.test' },
      });
      await pass(999);
      expect(fetchMock).toHaveBeenCalledTimes(1);
      await pass(1);
      expect(fetchMock).toHaveBeenCalledTimes(2);
      expect(result.current.status).toBe('failed');
      await pass(2000);
      expect(fetchMock).toHaveBeenCalledTimes(3);
      await pass(4000);
      expect(fetchMock).toHaveBeenCalledTimes(4);
      expect(result.current).toMatchObject({ status: 'authenticated', problem: null });
      await pass(60_000);
      expect(fetchMock).toHaveBeenCalledTimes(4);
    });

    it('the network coming back checks at once; a site that is not the server waits for it', async () => {
      const fetchMock = answers(htmlSite, registered);
      const { result } = renderHook(() => useCurrentUserCheck());
      await pass(0);
      expect(result.current.problem?.kind).toBe('notServer');
      await pass(60_000);
      expect(fetchMock).toHaveBeenCalledTimes(1);
      await act(async () => {
        window.dispatchEvent(new Event('online'));
        await vi.advanceTimersByTimeAsync(0);
      });
      expect(fetchMock).toHaveBeenCalledTimes(2);
      expect(result.current.status).toBe('authenticated');
    });

    it('"Повторить проверку" starts the delays over; unmounting stops them', async () => {
      const fetchMock = answers(refused);
      const { result, unmount } = renderHook(() => useCurrentUserCheck());
      await pass(1000 + 2000 + 4000);
      expect(fetchMock).toHaveBeenCalledTimes(4);
      await act(() => result.current.refresh());
      expect(fetchMock).toHaveBeenCalledTimes(5);
      await pass(1000);
      expect(fetchMock).toHaveBeenCalledTimes(6);
      unmount();
      await pass(60_000);
      expect(fetchMock).toHaveBeenCalledTimes(6);
    });
  });
});
