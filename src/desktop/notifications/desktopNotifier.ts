// Desktop notifications of new messages, on the page's standard Notification interface (the host replaces it on
// the desktop). One notification per message, none for the user's own messages or for the chat the user is
// looking at in the focused window; a click opens the chat; reading the chat closes its notifications.
import { newMessageNoticeOf, readPointerOf, type NewMessageNotice } from '../../api/decoders/notification';
import type { AnyRecord } from '../../lib/object';
import { noticeContent } from './noticeText';

/** The part of the Notification interface used here. */
export interface NotificationHandle {
  onclick: ((event: Event) => void) | null;
  close(): void;
}
export type NotificationFactory = (title: string, options: { body: string; tag: string }) => NotificationHandle;

export interface NotifierDeps {
  notify: NotificationFactory;
  /** The open chat's session key ('' for none). */
  visibleChat: () => string;
  /** The window is shown and has the focus. */
  windowFocused: () => boolean;
  /** The chat's title, or the promise of it when it must be asked for ('' for unknown). */
  chatTitle: (sessionKey: string) => string | Promise<string>;
  openChat: (sessionKey: string) => void;
}

export interface DesktopNotifier {
  /** Every realtime frame, in order. */
  take(frame: AnyRecord): void;
  /** Closes the chat's notifications of messages up to `lastReadId` (and those whose place is unknown). */
  clearRead(sessionKey: string, lastReadId: number): void;
  /** Tags of the notifications on the desktop now (tests, support). */
  shownTags(): string[];
}

/** Messages remembered as notified, oldest dropped first: a frame seen again (replay, echo) notifies nobody. */
export const SEEN_LIMIT = 2_000;

interface Shown {
  tag: string;
  chatMessageId: number;
  notification: NotificationHandle;
}

export function notificationTag(messageId: number): string {
  return `dezavu-message-${messageId}`;
}

export function createDesktopNotifier(deps: NotifierDeps): DesktopNotifier {
  const seen = new Set<string>();
  const shown = new Map<string, Shown[]>();

  const forget = (chatKey: string, entry: Shown) => {
    const list = shown.get(chatKey)?.filter((other) => other !== entry) ?? [];
    if (list.length) shown.set(chatKey, list);
    else shown.delete(chatKey);
  };

  const remember = (key: string): boolean => {
    if (seen.has(key)) return false;
    seen.add(key);
    if (seen.size > SEEN_LIMIT) seen.delete(seen.values().next().value as string);
    return true;
  };

  const show = (notice: NewMessageNotice, chatTitle: string) => {
    const { title, body } = noticeContent(notice, chatTitle);
    const tag = notificationTag(notice.messageId);
    let notification: NotificationHandle;
    try {
      notification = deps.notify(title, { body, tag });
    } catch (error) {
      console.error('[DE Zavu notifications] cannot show a notification:', error);
      return;
    }
    const entry: Shown = { tag, chatMessageId: notice.chatMessageId, notification };
    notification.onclick = () => {
      forget(notice.chatKey, entry);
      notification.close();
      deps.openChat(notice.chatKey);
    };
    shown.set(notice.chatKey, [...(shown.get(notice.chatKey) ?? []), entry]);
  };

  const onNewMessage = (frame: AnyRecord) => {
    const notice = newMessageNoticeOf(frame);
    if (!notice || notice.own || notice.quiet) return;
    if (notice.chatKey === deps.visibleChat() && deps.windowFocused()) return;
    if (!remember(`${notice.chatKey}\u0000${notice.messageId}`)) return;
    let title: string | Promise<string>;
    try {
      title = deps.chatTitle(notice.chatKey);
    } catch {
      title = '';
    }
    if (typeof title === 'string') show(notice, title);
    else
      void title.then(
        (known) => show(notice, known),
        () => show(notice, ''),
      );
  };

  const clearRead = (sessionKey: string, lastReadId: number) => {
    const list = shown.get(sessionKey);
    if (!list || !(lastReadId > 0)) return;
    for (const entry of list) {
      if (entry.chatMessageId > lastReadId) continue;
      forget(sessionKey, entry);
      try {
        entry.notification.close();
      } catch {
        /* already gone */
      }
    }
  };

  return {
    take(frame) {
      if (frame?.type === 'chat_new_message') onNewMessage(frame);
      else if (frame?.type === 'chat_read_state_update') {
        const { chatKey, lastReadId } = readPointerOf(frame);
        if (chatKey) clearRead(chatKey, lastReadId);
      }
    },
    clearRead,
    shownTags: () => [...shown.values()].flat().map((entry) => entry.tag),
  };
}
