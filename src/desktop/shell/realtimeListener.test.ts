import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  connectRealtimeSource,
  installRealtimeListener,
  registerWebPushHooks,
  resetRealtimeListenerForTests,
  type FrameListener,
} from './realtimeListener';

function fakeManager(connected: boolean) {
  const listeners: FrameListener[] = [];
  return {
    listeners,
    addListener: (listener: FrameListener) => {
      listeners.push(listener);
      return () => undefined;
    },
    isConnected: () => connected,
    emit: (frame: unknown) => listeners.forEach((listener) => listener(frame)),
  };
}

const typesOf = (dispatch: ReturnType<typeof vi.fn>) =>
  dispatch.mock.calls.map(([action]) => (action as { payload: { type: string } }).payload.type);

afterEach(() => resetRealtimeListenerForTests());

describe('installRealtimeListener', () => {
  it('a socket already open gets one synthetic ws_open; only typed object frames reach the store', () => {
    const manager = fakeManager(true);
    connectRealtimeSource(manager);
    const dispatch = vi.fn();
    installRealtimeListener(dispatch);
    installRealtimeListener(dispatch);
    manager.emit({ type: 'chat_new' });
    manager.emit({ no: 'type' });
    manager.emit('text');
    expect(manager.listeners).toHaveLength(1);
    expect(typesOf(dispatch)).toEqual(['ws_open', 'chat_new']);
    expect(dispatch.mock.calls[0][0]).toEqual({
      type: 'ws/eventReceived',
      payload: { type: 'ws_open', transport: 'browser' },
    });
  });

  it('a source not yet open adds no synthetic frame; web push sees its two frame types', () => {
    const handleEvent = vi.fn();
    const initialize = vi.fn();
    registerWebPushHooks({ initialize, handleEvent });
    const dispatch = vi.fn();
    const manager = fakeManager(false);
    connectRealtimeSource(manager);
    installRealtimeListener(dispatch);
    manager.emit({ type: 'ws_open', transport: 'native' });
    manager.emit({ type: 'chat_notification_offer' });
    manager.emit({ type: 'chat_read_state_update' });
    manager.emit({ type: 'chat_new' });
    expect(initialize).toHaveBeenCalledTimes(1);
    expect(typesOf(dispatch)).toEqual(['ws_open', 'chat_notification_offer', 'chat_read_state_update', 'chat_new']);
    expect(handleEvent.mock.calls.map(([frame]) => (frame as { type: string }).type)).toEqual([
      'chat_notification_offer',
      'chat_read_state_update',
    ]);
  });
});
