/* global window, document */
// Bundled by e2e/browser/composer.test.mjs into a script it runs inside the signed-in app page: the real composer
// slot (`BotStartComposer`) with the real store, fed by the page's realtime connection, docked at the bottom of
// the window where the chat window will place it. The test drives `window.__composerHarness`.
import { createElement as h, useEffect } from 'react';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import { BotStartComposer, composerReplyRequest } from '../../src/components/ChatInput';
import { startRealtime } from '../../src/realtime/start';
import { init } from '../../src/api/chatApi';
import appStore from '../../src/store';
import { setInitRole } from '../../src/store/chatInitSlice';
import { getChat, setChatId } from '../../src/store/chatSlice';
import { loadedMessages, loadInitial } from '../../src/store/chatMessagesSlice';
import { useAppSelector } from '../../src/store/hooks';
import { toastApiNotices } from '../../src/desktop/shell/AppNotices';
import { Toaster } from '../../src/tolvane/ui';
import { applyThemeMode } from '../../src/tolvane/ui/theme/appearance';

function Slot() {
  const chatId = useAppSelector((state) => state.chat.chatId);
  const chatData = useAppSelector((state) => state.chat.chatWindow ?? state.chat.chatData);
  useEffect(() => {
    if (chatId) void appStore.dispatch(loadInitial({ chatId }));
  }, [chatId]);
  if (!chatId || !chatData) return null;
  return h(
    'div',
    { 'data-qzchat-composer-slot': 'true', className: 'qz-harness-slot' },
    h(BotStartComposer, { chatData, sessionId: chatId, isSelfChat: false }),
  );
}

const host = document.createElement('div');
host.id = 'composer-harness';
host.style.cssText =
  'position:fixed;left:0;right:0;bottom:0;z-index:50;max-width:760px;margin:0 auto;' +
  'background:var(--qz-color-bg-canvas);border-top:1px solid var(--qz-color-border-default);';
document.body.appendChild(host);
startRealtime(appStore);
// The role comes from the backend's start data, as in the app.
const started = init({ suppressErrorAlert: true })
  .then((answer) => appStore.dispatch(setInitRole(answer?.data?.role ?? null)))
  .catch(() => undefined);
createRoot(host).render(h(Provider, { store: appStore }, h(Slot), h(Toaster, { position: 'top-center' })));
// The upload's notices, which the page's own notices cannot hear from this bundle's modules.
toastApiNotices();

window.__composerHarness = {
  store: appStore,
  open: async (sessionId) => {
    await started;
    appStore.dispatch(setChatId({ chatId: sessionId }));
    await appStore.dispatch(getChat({ session_id: sessionId }));
  },
  theme: (mode) => applyThemeMode(mode),
  reply: (data) => composerReplyRequest.setValue(data ? { data } : null),
  outbox: () => appStore.getState().chatMessages.outboxByClientMessageId,
  messages: () => loadedMessages(appStore.getState().chatMessages),
};
