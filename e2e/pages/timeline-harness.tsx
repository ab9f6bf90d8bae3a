/* global window, document */
// A page with the real store, realtime layer and message timeline (`ChatMessages` inside `ChatScrollProvider`):
// the runtime comes from the address (?backend=<origin>&session=<token>&chat=<key>&theme=light|dark), the test
// drives `window.harness`. With `floor=<px>` it shows a plain scroller of that height instead (benchmarks).
import '../../src/styles/global.css';

const params = new URL(window.location.href).searchParams;
const backend = params.get('backend') ?? '';
// The runtime must be in place before the API modules load: they read their base address once.
(window as unknown as { QZ_CHAT_RUNTIME: unknown }).QZ_CHAT_RUNTIME = {
  apiBaseUrl: backend,
  locationOrigin: backend,
  wsBaseUrl: backend,
  wsPath: '/ws',
  wsTransport: 'auto',
  wsSessionMode: 'query',
  sessionToken: params.get('session'),
  profileId: 'p-harness',
  storageNamespace: 'profile.p-harness',
};
document.documentElement.setAttribute('data-qz-theme', params.get('theme') === 'dark' ? 'dark' : 'light');

void (async () => {
  const root = document.getElementById('root')!;
  const floor = Number(params.get('floor') ?? 0);
  if (floor > 0) {
    await import('react-dom/client');
    const scroller = document.createElement('div');
    scroller.className = 'floor-scroll';
    scroller.setAttribute('data-qzchat-scroll-container', 'true');
    const filler = document.createElement('div');
    filler.style.height = `${floor}px`;
    scroller.appendChild(filler);
    root.appendChild(scroller);
    (window as unknown as { harnessReady: boolean }).harnessReady = true;
    return;
  }
  // Everything the timeline needs is asked at once, as the application's entry preloads its modules together.
  const [{ createRoot }, { Provider }, { default: store }, realtime, chat, messages, actions, React, scroll, timeline] =
    await Promise.all([
      import('react-dom/client'),
      import('react-redux'),
      import('../../src/store/index.ts'),
      import('../../src/realtime/index.ts'),
      import('../../src/store/chatSlice.ts'),
      import('../../src/store/chatMessagesSlice.ts'),
      import('../../src/store/wsActions.ts'),
      import('react'),
      import('../../src/components/ChatScroll/ChatScrollProvider.tsx'),
      import('../../src/components/ChatMessages/index.tsx'),
    ]);
  // Marks for profiling the page's start: its modules evaluated, React's first render asked.
  performance.mark('timeline:modules');
  const chatId = params.get('chat') ?? 'SESSION-DEMO-1';
  if (params.get('role')) store.dispatch({ type: 'chatInit/setInitRole', payload: params.get('role') });
  store.dispatch(chat.setChatId({ chatId, meta: params.get('group') ? { type: 'group' } : undefined }));
  let scrollApi: unknown = null;
  function ScrollBridge() {
    scrollApi = scroll.useChatScroll();
    return null;
  }
  const ChatMessages = timeline.default;
  createRoot(root).render(
    React.createElement(
      Provider,
      { store },
      React.createElement(
        scroll.ChatScrollProvider,
        null,
        React.createElement(ScrollBridge),
        React.createElement(ChatMessages, { sessionId: chatId }),
      ),
    ),
  );
  performance.mark('timeline:render');
  if (params.get('realtime') !== '0') realtime.startRealtime(store);
  // The object service, as the application root installs it.
  if (params.get('objects') === '1') {
    const objects = await import('../../src/components/Objects/installObjectService.ts');
    objects.installObjectService(root);
  }
  (window as unknown as { harness: unknown }).harness = {
    store,
    viewIds: (id: string) => store.getState().chatMessages.views[messages.messageViewKey(id, {})]?.ids ?? [],
    view: (id: string) => store.getState().chatMessages.views[messages.messageViewKey(id, {})],
    scroll: () => scrollApi,
    loadMore: (id: string) => store.dispatch(messages.loadMore({ chatId: id })),
    wsEventReceived: actions.wsEventReceived,
  };
  (window as unknown as { harnessReady: boolean }).harnessReady = true;
})();
