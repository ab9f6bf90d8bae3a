import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AuthState } from '../../../api/decoders/channelConnector';
import { QR_POLL_MS, useQrPolling } from './useQrPolling';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const state = (status: string, image?: string): AuthState => ({
  status,
  authorized: status === 'authorized',
  ...(image ? { image } : {}),
});

function world(statuses: string[]) {
  let at = 0;
  const getStatus = vi.fn(async () => state(statuses[Math.min(at++, statuses.length - 1)]));
  const getQr = vi.fn(async () => state('qr', 'data:image/png;base64,AAAA'));
  const onAuthorized = vi.fn();
  const hook = renderHook(() =>
    useQrPolling({ connectorId: 7, getStatus, getQr, onAuthorized, failText: 'Не удалось проверить WhatsApp' }),
  );
  return { getStatus, getQr, onAuthorized, hook };
}

describe('useQrPolling', () => {
  it('polls at once and every 2 s until authorised, then stops', async () => {
    const { getStatus, getQr, onAuthorized } = world(['notAuthorized', 'notAuthorized', 'authorized']);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(getStatus).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(QR_POLL_MS - 1));
    expect(getStatus).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(getStatus).toHaveBeenCalledTimes(2);
    await act(async () => vi.advanceTimersByTimeAsync(QR_POLL_MS));
    expect(getStatus).toHaveBeenCalledTimes(3);
    expect(onAuthorized).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(QR_POLL_MS * 5));
    expect(getStatus).toHaveBeenCalledTimes(3);
    expect(onAuthorized).toHaveBeenCalledTimes(1);
    // The QR is asked only while none is held.
    expect(getQr).toHaveBeenCalledTimes(1);
  });

  it('asks a new QR after "refresh", keeps polling after a failure and stops on unmount', async () => {
    const { getStatus, getQr, hook } = world(['notAuthorized']);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(hook.result.current.image).toContain('data:image/png');
    getStatus.mockRejectedValueOnce(new Error(''));
    await act(async () => vi.advanceTimersByTimeAsync(QR_POLL_MS));
    expect(hook.result.current.error).toBe('Не удалось проверить WhatsApp');
    act(() => hook.result.current.refresh());
    expect(hook.result.current.image).toBe('');
    await act(async () => vi.advanceTimersByTimeAsync(QR_POLL_MS));
    expect(getQr).toHaveBeenCalledTimes(2);
    expect(hook.result.current.error).toBe('');
    hook.unmount();
    const calls = getStatus.mock.calls.length;
    await vi.advanceTimersByTimeAsync(QR_POLL_MS * 3);
    expect(getStatus).toHaveBeenCalledTimes(calls);
  });
});
