/* global window */
// The bench page: the real store and nothing else. `window.runBench` times a burst of message frames through the
// two roads into the store (replay pages through `dispatchFrames`, one dispatch per frame) against parsing the
// same frames alone, in interleaved rounds, and reports what every store round saw.
window.QZ_CHAT_RUNTIME = {
  apiBaseUrl: 'https://chat.example.test',
  locationOrigin: 'https://chat.example.test',
  sessionToken: 'BENCHsession0000000000001',
};

const CHAT = 'SESSION-BENCH';
const PAGE = 200;

function frameTexts(count, firstId) {
  const base = Date.parse('2026-01-05T09:00:00Z');
  return Array.from({ length: count }, (_, index) => {
    const id = firstId + index;
    return JSON.stringify({
      type: 'chat_new_message',
      session_id: CHAT,
      realtime_event_id: index + 1,
      message: {
        id,
        chat_message_id: id,
        session_id: CHAT,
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

window.runBench = async ({ frames, rounds }) => {
  const [{ createAppStore }, { frameBus }, timelines, { wsEventReceived }, { dispatchFrames }] = await Promise.all([
    import('../src/store/index.ts'),
    import('../src/store/frameBus.ts'),
    import('../src/store/chatMessagesSlice.ts'),
    import('../src/store/wsActions.ts'),
    import('../src/store/frameBatch.ts'),
  ]);
  const texts = frameTexts(frames, 1001);
  const seed = JSON.parse(`[${frameTexts(50, 1).join(',')}]`).map((frame) => frame.message);

  const storeRound = (feed) => {
    const store = createAppStore();
    store.dispatch(timelines.setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 0 }));
    store.dispatch(timelines.hydrateViewFromCache({ chatId: CHAT, messages: seed, hasMore: true }));
    let onBus = 0;
    const off = frameBus.subscribe(() => {
      onBus += 1;
    });
    const start = performance.now();
    feed(store);
    const ms = performance.now() - start;
    off();
    const state = store.getState();
    return {
      ms,
      check: {
        onBus,
        seq: state.wsEvents.seq,
        cursor: state.wsEvents.realtimeCursorBySession[CHAT],
        inView: state.chatMessages.views[timelines.messageViewKey(CHAT, {})].ids.length - seed.length,
      },
    };
  };
  const roads = {
    floor: () => {
      let sink = 0;
      const start = performance.now();
      for (const text of texts) sink += JSON.parse(text).realtime_event_id;
      return { ms: performance.now() - start, check: { sink: sink > 0 } };
    },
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
    single: () =>
      storeRound((store) => {
        for (const text of texts) store.dispatch(wsEventReceived(JSON.parse(text)));
      }),
  };
  const names = Object.keys(roads);
  for (const name of names) roads[name]();
  const times = Object.fromEntries(names.map((name) => [name, []]));
  const checks = [];
  for (let round = 0; round < rounds; round += 1) {
    for (let step = 0; step < names.length; step += 1) {
      const name = names[(round + step) % names.length];
      const { ms, check } = roads[name]();
      times[name].push(ms);
      if (name !== 'floor') checks.push({ road: name, ...check });
    }
  }
  return { times, checks };
};
window.benchReady = true;
