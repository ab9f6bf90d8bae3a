import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STORAGE_KEYS } from '../platform/texts';
import {
  FAILURE_SETTLE_MS,
  installModuleReloadGuard,
  isModuleLoadFailure,
  PRELOAD_ERROR_EVENT,
  reloadAfterModuleFailure,
} from './reloadGuard';

beforeEach(() => sessionStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('module failure detection', () => {
  it.each([
    [new TypeError('Failed to fetch dynamically imported module: x.js'), true],
    ['ERROR LOADING DYNAMICALLY IMPORTED MODULE', true],
    [{ message: 'Unable to preload CSS for a.css' }, true],
    [new Error('Importing a module script failed.'), true],
    [new Error('network down'), false],
    [{ message: 5 }, false],
    [null, false],
  ])('%s -> %s', (reason, expected) => {
    expect(isModuleLoadFailure(reason)).toBe(expected);
  });
});

describe('reload gate', () => {
  it('reloads once within 60 s and again after', () => {
    const reload = vi.fn();
    const now = vi.spyOn(Date, 'now').mockReturnValue(1_000_000);
    reloadAfterModuleFailure(reload);
    reloadAfterModuleFailure(reload);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(sessionStorage.getItem(STORAGE_KEYS.chunkReloadAt)).toBe('1000000');
    now.mockReturnValue(1_060_001);
    reloadAfterModuleFailure(reload);
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it('does nothing when session storage cannot be read or written', () => {
    const reload = vi.fn();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    reloadAfterModuleFailure(reload);
    expect(reload).not.toHaveBeenCalled();
  });

  it('guards the preload event and module-load rejections only', () => {
    vi.useFakeTimers();
    const reload = vi.fn();
    const remove = installModuleReloadGuard(reload);
    const preload = new Event(PRELOAD_ERROR_EVENT, { cancelable: true });
    window.dispatchEvent(preload);
    expect(preload.defaultPrevented).toBe(true);
    vi.advanceTimersByTime(FAILURE_SETTLE_MS);
    expect(reload).toHaveBeenCalledTimes(1);

    sessionStorage.clear();
    const other = new Event('unhandledrejection', { cancelable: true }) as PromiseRejectionEvent;
    Object.defineProperty(other, 'reason', { value: new Error('boom') });
    window.dispatchEvent(other);
    expect(other.defaultPrevented).toBe(false);
    expect(reload).toHaveBeenCalledTimes(1);

    const chunk = new Event('unhandledrejection', { cancelable: true }) as PromiseRejectionEvent;
    Object.defineProperty(chunk, 'reason', { value: new TypeError('FAILED TO FETCH DYNAMICALLY IMPORTED MODULE') });
    window.dispatchEvent(chunk);
    expect(chunk.defaultPrevented).toBe(true);
    vi.advanceTimersByTime(FAILURE_SETTLE_MS);
    expect(reload).toHaveBeenCalledTimes(2);
    remove();
    vi.useRealTimers();
  });

  it("a page that is leaving neither reloads nor uses up the next page's reload", () => {
    vi.useFakeTimers();
    const reload = vi.fn();
    const remove = installModuleReloadGuard(reload);
    window.dispatchEvent(new Event(PRELOAD_ERROR_EVENT, { cancelable: true }));
    window.dispatchEvent(new Event('pagehide'));
    vi.advanceTimersByTime(FAILURE_SETTLE_MS * 2);
    expect(reload).not.toHaveBeenCalled();
    expect(sessionStorage.getItem(STORAGE_KEYS.chunkReloadAt)).toBeNull();
    remove();
    vi.useRealTimers();
  });
});
