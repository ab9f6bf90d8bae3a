// Starts the desktop's own message notifications once per page, on the desktop only (a browser keeps the push
// worker's road): the host's Notification interface, frames from the frame bus, the open chat and focus from the
// page, titles from the chat list (else from the chat's record), and the open-chat road for a click.
import { isDesktopHost } from '../../platform/host/core';
import { installNotificationBridge } from '../../platform/host/notification';
import { hasPageFocus } from '../../platform/events/pageActivity';
import { openChat } from '../../routes/chatLinks';
import { appStore } from '../../store';
import { chatTitleOf } from '../../store/chatTitles';
import { frameBus } from '../../store/frameBus';
import { fetchChatTitle } from './chatTitleFetch';
import { createDesktopNotifier, type DesktopNotifier } from './desktopNotifier';

let notifier: DesktopNotifier | null = null;

export function installDesktopNotifications(): DesktopNotifier | null {
  if (notifier || !isDesktopHost()) return notifier;
  installNotificationBridge(window);
  const started = createDesktopNotifier({
    notify: (title, options) => new window.Notification(title, options),
    visibleChat: () => appStore.getState().chat.chatId ?? '',
    windowFocused: hasPageFocus,
    chatTitle: (sessionKey) => chatTitleOf(sessionKey) || fetchChatTitle(sessionKey),
    openChat: (sessionKey) => openChat(sessionKey),
  });
  frameBus.subscribe((frame) => started.take(frame));
  notifier = started;
  return started;
}
