import { afterEach, describe, expect, it, vi } from 'vitest';
import { frameBus } from '../../store/frameBus';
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

  it('a source not yet open adds no synthetic frame', () => {
    const dispatch = vi.fn();
    const manager = fakeManager(false);
    connectRealtimeSource(manager);
    installRealtimeListener(dispatch);
    manager.emit({ type: 'ws_open', transport: 'native' });
    manager.emit({ type: 'chat_new' });
    expect(typesOf(dispatch)).toEqual(['ws_open', 'chat_new']);
  });

  it('web push is started once and takes its two frame types from the frame bus, each frame once, in order', () => {
    const handleEvent = vi.fn();
    const initialize = vi.fn();
    registerWebPushHooks({ initialize, handleEvent });
    connectRealtimeSource(fakeManager(false));
    installRealtimeListener(vi.fn());
    installRealtimeListener(vi.fn());
    const frames = [
      { type: 'chat_notification_offer', message: { chat_message_id: 1 } },
      { type: 'chat_new' },
      { type: 'chat_read_state_update', message: { session_key: 'k' } },
      { type: 'chat_notification_offer', message: { chat_message_id: 2 } },
    ];
    // Two frames of one batch reach the bus before anything renders: neither is lost.
    frameBus.together(() => frames.forEach((frame) => frameBus.publish(frame)));
    expect(initialize).toHaveBeenCalledTimes(1);
    expect(handleEvent.mock.calls.map(([frame]: unknown[]) => frame)).toEqual([frames[0], frames[2], frames[3]]);
  });
});
