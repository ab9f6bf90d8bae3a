import { afterEach, expect, it, vi } from 'vitest';
import { createAppStore } from './';
import { wsEventReceived, wsEventsReceived } from './wsActions';
import { frameBus } from './frameBus';
import type { BrowserSocket } from '../realtime/manager';
import { flushRealtimeFrames, startRealtime, stopRealtime } from '../realtime/start';

afterEach(() => {
  stopRealtime();
  vi.restoreAllMocks();
});

it('two frames dispatched in one tick both reach a subscriber, in order, after the reducers ran', () => {
  const store = createAppStore();
  const seen: Array<[string, number]> = [];
  const off = frameBus.subscribe((frame) => seen.push([frame.type, store.getState().wsEvents.seq]));
  store.dispatch(wsEventReceived({ type: 'chat_typing', n: 1 }));
  store.dispatch(wsEventReceived({ type: 'chat_new', n: 2 }));
  store.dispatch({ type: 'ws/eventReceived', payload: { no: 'type' } });
  off();
  store.dispatch(wsEventReceived({ type: 'chat_typing', n: 3 }));
  expect(seen).toEqual([
    ['chat_typing', 1],
    ['chat_new', 2],
  ]);
});

it('after the frames of one action the bus says once that they were delivered; an action without frames says nothing', () => {
  const store = createAppStore();
  const seen: string[] = [];
  const offFrames = frameBus.subscribe((frame) => seen.push(frame.type));
  const offEnds = frameBus.onDelivered(() => seen.push('|'));
  store.dispatch(wsEventsReceived([{ type: 'chat_typing' }, { type: 'chat_new' }]));
  store.dispatch(wsEventReceived({ type: 'chat_card_update' }));
  store.dispatch({ type: 'chat/unrelated' });
  offFrames();
  offEnds();
  expect(seen).toEqual(['chat_typing', 'chat_new', '|', 'chat_card_update', '|']);
});

it('the groups of frames handed out together count as one delivery', () => {
  const store = createAppStore();
  let deliveries = 0;
  const off = frameBus.onDelivered(() => (deliveries += 1));
  const result = frameBus.together(() => {
    store.dispatch(wsEventsReceived([{ type: 'chat_typing' }, { type: 'chat_new' }]));
    store.dispatch(wsEventReceived({ type: 'chat_delete_message' }));
    frameBus.together(() => store.dispatch(wsEventReceived({ type: 'chat_new' })));
    expect(deliveries).toBe(0);
    return 'done';
  });
  store.dispatch(wsEventReceived({ type: 'chat_new' }));
  off();
  expect([result, deliveries]).toEqual(['done', 2]);
});

it('a failing subscriber does not stop delivery to the others', () => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const store = createAppStore();
  const seen: string[] = [];
  const offA = frameBus.subscribe(() => {
    throw new Error('boom');
  });
  const offB = frameBus.subscribe((frame) => seen.push(frame.type));
  store.dispatch(wsEventReceived({ type: 'chat_new' }));
  offA();
  offB();
  expect(seen).toEqual(['chat_new']);
});

it('startRealtime feeds the store with typed frames only and answers the same manager twice', async () => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  const sockets: Array<BrowserSocket & { url: string }> = [];
  const store = createAppStore();
  const manager = startRealtime(store, {
    runtime: () => ({
      target: 'desktop',
      apiBaseUrl: 'https://chat.example.com',
      apiPrefix: '/api/Chat',
      chatApiBaseUrl: 'https://chat.example.com/api/Chat',
      wsBaseUrl: '',
      wsPath: '/ws',
      wsUrl: 'wss://chat.example.com/ws',
      wsTransport: 'browser',
      wsSessionMode: 'cookie',
      wsHeaders: {},
      sessionToken: null,
      authorizationToken: null,
      authorizationHeaders: {},
      serverAccessHeaders: {},
      locationOrigin: '',
      profileId: null,
      storageNamespace: null,
      guestMode: false,
      isDesktop: true,
    }),
    pageOrigin: () => 'http://dezavu.localhost',
    requestTicket: async () => ({
      success: true,
      data: {
        ticket: `qzwt_${'b'.repeat(43)}`,
        expires_at: new Date(Date.now() + 60_000).toISOString(),
        expires_in: 60,
      },
    }),
    createBrowserSocket: (url) => {
      const socket = {
        url,
        readyState: 0,
        onopen: null,
        onclose: null,
        onerror: null,
        onmessage: null,
        send() {},
        close() {},
      };
      sockets.push(socket);
      return socket;
    },
  });
  expect(startRealtime(store)).toBe(manager);
  await vi.waitFor(() => expect(sockets).toHaveLength(1));
  sockets[0].readyState = 1;
  sockets[0].onopen?.({});
  sockets[0].onmessage?.({ data: '{"type":"chat_typing"}' });
  sockets[0].onmessage?.({ data: '{"no":"type"}' });
  // The frames wait for the next animation frame and then go in together.
  expect(store.getState().wsEvents.seq).toBe(0);
  await vi.waitFor(() => expect(store.getState().wsEvents.seq).toBe(2));
  expect(store.getState().wsEvents.connected).toBe(true);
  sockets[0].onmessage?.({ data: '{"type":"chat_new"}' });
  flushRealtimeFrames();
  expect(store.getState().wsEvents.seq).toBe(3);
});
