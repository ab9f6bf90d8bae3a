import { act, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useRuntime } from '../../test/apiWorld';
import { useCurrentUserCheck } from './useCurrentUserCheck';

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
});
