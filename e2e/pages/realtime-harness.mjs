/* global window */
// A page with the real store and realtime layer and nothing else: the runtime comes from the address
// (?backend=<origin>&session=<token>), the test and bench/realtime drive `window.harness`.
const params = new URL(window.location.href).searchParams;
const backend = params.get('backend') ?? '';
// The runtime must be in place before the API modules load: they read their base address once.
window.QZ_CHAT_RUNTIME = {
  apiBaseUrl: backend,
  locationOrigin: backend,
  wsBaseUrl: backend,
  wsPath: '/ws',
  wsTransport: params.get('transport') ?? 'auto',
  wsSessionMode: 'query',
  sessionToken: params.get('session'),
  profileId: 'p-harness',
  storageNamespace: 'profile.p-harness',
};

void (async () => {
  const [{ default: store, createAppStore }, realtime, chat, messages, actions, batches] = await Promise.all([
    import('../../src/store/index.ts'),
    import('../../src/realtime/index.ts'),
    import('../../src/store/chatSlice.ts'),
    import('../../src/store/chatMessagesSlice.ts'),
    import('../../src/store/wsActions.ts'),
    import('../../src/store/frameBatch.ts'),
  ]);
  const frames = [];
  realtime.frameBus.subscribe((frame) => frames.push(frame));
  window.harness = {
    store,
    createAppStore,
    frames,
    frameBus: realtime.frameBus,
    startRealtime: () => {
      realtime.startRealtime(store);
    },
    openChat: async (chatId) => {
      store.dispatch(chat.setChatId({ chatId }));
      await store.dispatch(messages.loadInitial({ chatId }));
    },
    viewIds: (chatId, target = store) =>
      target.getState().chatMessages.views[messages.messageViewKey(chatId, {})]?.ids ?? [],
    wsEventReceived: actions.wsEventReceived,
    dispatchFrames: batches.dispatchFrames,
    setRealtimeSnapshotCursor: messages.setRealtimeSnapshotCursor,
    hydrateViewFromCache: messages.hydrateViewFromCache,
  };
  window.harnessReady = true;
})();
