// The read tracker's dependencies in the page: the Chat API catalogue, the store's actions, the window events,
// the web push runtime (loaded on demand) and the page activity of the platform.
import * as chatApi from '../../../api/chatApi';
import { getMyPersonId } from '../../../api/person';
import { EVENTS } from '../../../platform/texts';
import { hasPageFocus } from '../../../platform/events/pageActivity';
import { markMessagesReadBySelf, setMessagesReadState } from '../../../store/chatMessagesSlice';
import type { AppDispatch } from '../../../store';
import type { ReadTrackerDeps } from './trackerDeps';

function emit(name: string, detail: unknown): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

function clearReadNotifications(sessionKey: string, lastReadId: number): void {
  import('../../../modules/webPush')
    .then((runtime) => runtime.clearReadWebPushNotifications(sessionKey, lastReadId))
    .catch(() => undefined);
}

export function pageReadDeps(dispatch: AppDispatch): ReadTrackerDeps {
  return {
    messagesRead: (body, config) => chatApi.messagesRead(body, config),
    sessionMarkRead: (body, config) => chatApi.sessionMarkRead(body, config),
    setReadState: (chatId, readState) => dispatch(setMessagesReadState({ chatId, readState })),
    markReadBySelf: (chatId, messageIds, selfId, readAt) =>
      dispatch(markMessagesReadBySelf({ chatId, messageIds, selfId, readAt })),
    emitSeen: (detail) => emit(EVENTS.unreadMessageSeen, detail),
    emitUnreadPatch: (detail) => emit(EVENTS.chatListUnreadPatch, detail),
    clearPush: clearReadNotifications,
    isActive: hasPageFocus,
    personId: getMyPersonId,
    now: () => new Date().toISOString(),
  };
}
