/* global window */
// The bench page: the real store and the real socket manager, nothing else. `window.runBench` times a burst of
// message frames against parsing the same frames alone, in interleaved rounds, through four roads:
//   live    the socket delivers the texts one by one (the manager parses them and hands them to the frame feed,
//           as `startRealtime` wires it); the feed hands them to the store at once, as after one animation frame
//   liveRaf the same, with the feed's own schedule (animation frames, time slices): wall time until all went in
//   single  one store dispatch per frame, no feed
//   pages   replay pages of 200 through `dispatchFrames`
// The frames are new messages for the chat whose view is open, or for another chat (no view of it is loaded).
window.QZ_CHAT_RUNTIME = {
  apiBaseUrl: 'https://chat.example.test',
  locationOrigin: 'https://chat.example.test',
  sessionToken: 'BENCHsession0000000000001',
};

const OPEN = 'SESSION-BENCH';
const OTHER = 'SESSION-OTHER';
const PAGE = 200;

function frameTexts(count, firstId, chat) {
  const base = Date.parse('2026-01-05T09:00:00Z');
  return Array.from({ length: count }, (_, index) => {
    const id = firstId + index;
    return JSON.stringify({
      type: 'chat_new_message',
      session_id: chat,
      realtime_event_id: index + 1,
      message: {
        id,
        chat_message_id: id,
        session_id: chat,
        text: `Сообщение ${id}: ${'текст '.repeat(8)}`,
        date: new Date(base + id * 1000).toISOString().replace('T', ' ').slice(0, 19),
        from: { person_id: 21 + (id % 3), name: 'Анна Клиентова', avatar: '' },
        is_own: 0,
        files: [],
        tags: [{ id: 1, name: 'важное' }],
        timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
      },
    });
  });
}

const RUNTIME = {
  target: 'desktop',
  apiBaseUrl: 'https://chat.example.test',
  apiPrefix: '/api/Chat',
  chatApiBaseUrl: 'https://chat.example.test/api/Chat',
  wsBaseUrl: '',
  wsPath: '/ws',
  wsUrl: 'wss://chat.example.test/ws',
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
};

/** A manager with an open fake browser socket: `deliver(text)` is a text message arriving on it. */
async function openSocket(WebSocketManager) {
  let socket = null;
  const manager = new WebSocketManager({
    runtime: () => RUNTIME,
    pageOrigin: () => 'http://dezavu.localhost',
    pageHost: () => 'dezavu.localhost',
    requestTicket: async () => ({
      success: true,
      data: {
        ticket: `qzwt_${'b'.repeat(43)}`,
        expires_at: new Date(Date.now() + 60_000).toISOString(),
        expires_in: 60,
      },
    }),
    createBrowserSocket: () => {
      socket = { readyState: 0, onopen: null, onclose: null, onerror: null, onmessage: null, send() {}, close() {} };
      return socket;
    },
  });
  manager.connect();
  while (!socket) await new Promise((resolve) => setTimeout(resolve, 1));
  socket.readyState = 1;
  socket.onopen({});
  return { manager, deliver: (text) => socket.onmessage({ data: text }) };
}

window.runBench = async ({ frames, rounds, target = 'open' }) => {
  const [
    { createAppStore },
    { frameBus },
    timelines,
    { wsEventReceived },
    { dispatchFrames },
    { createFrameFeed },
    { WebSocketManager },
  ] = await Promise.all([
    import('../src/store/index.ts'),
    import('../src/store/frameBus.ts'),
    import('../src/store/chatMessagesSlice.ts'),
    import('../src/store/wsActions.ts'),
    import('../src/store/frameBatch.ts'),
    import('../src/realtime/frameFeed.ts'),
    import('../src/realtime/manager.ts'),
  ]);
  const chat = target === 'open' ? OPEN : OTHER;
  const texts = frameTexts(frames, 1001, chat);
  const seed = JSON.parse(`[${frameTexts(50, 1, OPEN).join(',')}]`).map((frame) => frame.message);
  const socket = await openSocket(WebSocketManager);

  const storeRound = async (feed) => {
    const store = createAppStore();
    store.dispatch(timelines.setRealtimeSnapshotCursor({ sessionId: OPEN, cursor: 0 }));
    store.dispatch(timelines.hydrateViewFromCache({ chatId: OPEN, messages: seed, hasMore: true }));
    let onBus = 0;
    const off = frameBus.subscribe((frame) => {
      if (frame.type === 'chat_new_message') onBus += 1;
    });
    const start = performance.now();
    await feed(store);
    const ms = performance.now() - start;
    off();
    const state = store.getState();
    const view = state.chatMessages.views[timelines.messageViewKey(OPEN, {})].ids.length - seed.length;
    const loaded = texts.filter((_, index) => timelines.messageOf(state.chatMessages, 1001 + index)).length;
    return {
      ms,
      check: { onBus, seq: state.wsEvents.seq, cursor: state.wsEvents.realtimeCursorBySession[chat], view, loaded },
    };
  };
  const live = (store, schedule) => {
    const feed = createFrameFeed(store.dispatch, schedule);
    const listener = (frame) => {
      if (typeof frame.type === 'string') feed.push(frame);
    };
    socket.manager.addListener(listener);
    return { feed, off: () => socket.manager.removeListener(listener) };
  };
  const roads = {
    floor: async () => {
      let sink = 0;
      const start = performance.now();
      for (const text of texts) sink += JSON.parse(text).realtime_event_id;
      return { ms: performance.now() - start, check: { sink: sink > 0 } };
    },
    live: () =>
      storeRound((store) => {
        const { feed, off } = live(store, () => () => undefined);
        for (const text of texts) socket.deliver(text);
        feed.flush();
        off();
      }),
    liveRaf: () =>
      storeRound(async (store) => {
        const { feed, off } = live(store);
        for (const text of texts) socket.deliver(text);
        while (feed.pending() > 0) await new Promise((resolve) => window.requestAnimationFrame(resolve));
        off();
      }),
    single: () =>
      storeRound((store) => {
        for (const text of texts) store.dispatch(wsEventReceived(JSON.parse(text)));
      }),
    pages: () =>
      storeRound((store) => {
        let page = [];
        for (const text of texts) {
          page.push(JSON.parse(text));
          if (page.length === PAGE) {
            dispatchFrames(store.dispatch, page);
            page = [];
          }
        }
        if (page.length) dispatchFrames(store.dispatch, page);
      }),
  };
  const names = Object.keys(roads);
  for (const name of names) await roads[name]();
  const times = Object.fromEntries(names.map((name) => [name, []]));
  const checks = [];
  for (let round = 0; round < rounds; round += 1) {
    for (let step = 0; step < names.length; step += 1) {
      const name = names[(round + step) % names.length];
      const { ms, check } = await roads[name]();
      times[name].push(ms);
      if (name !== 'floor') checks.push({ road: name, ...check });
    }
  }
  socket.manager.cleanupConnection();
  return { times, checks };
};
window.benchReady = true;
