/* global window */
// The bench page: a burst of message frames into the real store, against parsing the same frames alone.
window.QZ_CHAT_RUNTIME = {
  apiBaseUrl: 'https://chat.example.test',
  locationOrigin: 'https://chat.example.test',
  sessionToken: 'BENCHsession0000000000001',
};

const CHAT = 'SESSION-BENCH';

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

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

window.runBench = async ({ frames = 5000, rounds = 5 } = {}) => {
  const [{ createAppStore }, { frameBus }, timelines, { wsEventReceived }] = await Promise.all([
    import('../src/store/index.ts'),
    import('../src/store/frameBus.ts'),
    import('../src/store/chatMessagesSlice.ts'),
    import('../src/store/wsActions.ts'),
  ]);
  const texts = frameTexts(frames, 1001);
  const seed = JSON.parse(`[${frameTexts(50, 1).join(',')}]`).map((frame) => frame.message);
  const floor = [];
  const store = [];
  const checks = [];
  for (let round = 0; round < rounds; round += 1) {
    let sink = 0;
    let start = performance.now();
    for (const text of texts) sink += JSON.parse(text).realtime_event_id;
    floor.push(performance.now() - start);

    const appStore = createAppStore();
    appStore.dispatch(timelines.setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 0 }));
    appStore.dispatch(timelines.hydrateViewFromCache({ chatId: CHAT, messages: seed, hasMore: true }));
    let onBus = 0;
    const off = frameBus.subscribe(() => {
      onBus += 1;
    });
    start = performance.now();
    for (const text of texts) appStore.dispatch(wsEventReceived(JSON.parse(text)));
    store.push(performance.now() - start);
    off();
    const state = appStore.getState();
    checks.push({
      onBus,
      seq: state.wsEvents.seq,
      cursor: state.wsEvents.realtimeCursorBySession[CHAT],
      inView: state.chatMessages.views[timelines.messageViewKey(CHAT, {})].ids.length - seed.length,
      sink: sink > 0,
    });
  }
  return { frames, floorMs: median(floor), storeMs: median(store), checks };
};
window.benchReady = true;
