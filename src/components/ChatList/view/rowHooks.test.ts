import { renderHook } from '@testing-library/react';
import { useMinuteTick } from './rowHooks';

afterEach(() => vi.useRealTimers());

it('a row clock switched on later (a recycled slot taking a waiting row) starts from the current time', () => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-03-02T10:00:00Z'));
  const { result, rerender } = renderHook(({ enabled }) => useMinuteTick(enabled), {
    initialProps: { enabled: false },
  });
  vi.setSystemTime(new Date('2026-03-02T10:10:00Z'));
  rerender({ enabled: true });
  expect(result.current).toBe(Date.parse('2026-03-02T10:10:00Z'));
});
