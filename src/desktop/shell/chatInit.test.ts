import { configureStore } from '@reduxjs/toolkit';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import chatInitSlice from '../../store/chatInitSlice';
import type { AppDispatch } from '../../store';
import { readInitAnswer, resetChatInitForTests, runChatInit } from './chatInit';

function makeStore() {
  return configureStore({ reducer: { chatInit: chatInitSlice.reducer } });
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.useFakeTimers();
  resetChatInitForTests();
});
afterEach(() => vi.useRealTimers());

const ANSWER = { success: true, data: { role: 'operator', can_create_group: true, modules: [{ name: 'crm' }] } };

describe('runChatInit', () => {
  it('an answer after the 8 s watch turns "failed" into "success"', async () => {
    const store = makeStore();
    const request = deferred<unknown>();
    runChatInit(store.dispatch as AppDispatch, () => request.promise);
    expect(store.getState().chatInit).toMatchObject({ status: 'loading', error: null });
    await vi.advanceTimersByTimeAsync(8_000);
    expect(store.getState().chatInit).toMatchObject({ status: 'failed', error: 'Chat init failed', role: null });
    request.resolve(ANSWER);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(store.getState().chatInit).toMatchObject({
      status: 'success',
      error: null,
      role: 'operator',
      canCreateGroup: true,
      modules: [{ name: 'crm' }],
    });
  });

  it('a request failure after the watch is ignored; a remount replays the cached result', async () => {
    const store = makeStore();
    const request = deferred<unknown>();
    runChatInit(store.dispatch as AppDispatch, () => request.promise);
    await vi.advanceTimersByTimeAsync(8_000);
    request.reject(new Error('network'));
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState().chatInit.status).toBe('failed');
    const again = makeStore();
    const second = vi.fn();
    runChatInit(again.dispatch as AppDispatch, second);
    expect(second).not.toHaveBeenCalled();
    expect(again.getState().chatInit).toMatchObject({ status: 'failed', error: 'Chat init failed' });
  });
});

describe('readInitAnswer', () => {
  it.each([
    [{ success: true, data: { modules: { a: { name: 'a' }, b: 'x' } } }, ['a']],
    [{ success: true, data: { modules: { name: 'single' } } }, ['single']],
    [{ success: true, data: { modules: [] }, modules: [{ name: 'top' }] }, ['top']],
    [
      {
        success: true,
        data: {
          modules: [{ name: 'crm' }],
          modules_unavailable: [
            { can_enable: true, tab: { name: 'tasks' } },
            { can_enable: false, tab: { name: 'off' } },
            { can_enable: true, tab: { name: 'crm' } },
          ],
        },
      },
      ['crm', 'tasks'],
    ],
  ])('%# modules', (answer, names) => {
    expect(readInitAnswer(answer).modules.map((module) => module.name)).toEqual(names);
  });

  it('reads the role only on success, and the server icon with positive sizes', () => {
    expect(readInitAnswer({ success: false, data: { role: 'admin' } }).role).toBeNull();
    expect(
      readInitAnswer({ success: true, data: { server_icon: { url: ' i.png ', width: 0, height: '32' } } }).serverIcon,
    ).toEqual({
      url: 'i.png',
      width: null,
      height: 32,
    });
    expect(readInitAnswer({ success: true, data: { server_icon: { url: ' ' } } }).serverIcon).toBeNull();
  });
});
