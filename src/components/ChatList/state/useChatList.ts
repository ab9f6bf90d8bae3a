// The chat list column's state: a binding of the list controller to the store, the page's events and frames.
import { EVENTS } from '../../../platform/texts';
import { useEffect, useMemo, useState, useSyncExternalStore } from 'react';
import { useStore } from 'react-redux';
import * as chatApi from '../../../api/chatApi';
import { chatTagsList } from '../../../api/groupApi';
import { getMyPersonId } from '../../../api/person';
import { getChatRuntime } from '../../../api/runtimeAccess';
import { idbKvGet, idbKvPut } from '../../../platform/storage/cacheDatabase';
import type { RootState } from '../../../store';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import { patchActiveChatMeta } from '../../../store/chatSlice';
import { provideChatTitles } from '../../../store/chatTitles';
import { ChatListController } from './chatListController';
import type { ChatScope } from './chatRows';
import { displayNameOf, isActiveRow } from '../view/rowFormat';
import { subscribeChatListFrameEnds, subscribeChatListFrames } from './frameSource';
import { takeStartRows } from './startSnapshot';
import { snapshotKey } from './listSnapshot';
import { scheduleStartPaintCapture } from '../../StartPaint/capture';
import { hasExplicitBootstrapTarget, performStartupTargets } from './startupTargets';

export const CHAT_LIST_EVENTS = {
  refresh: EVENTS.chatListRefresh,
  patch: EVENTS.chatListPatch,
  patchRevert: EVENTS.chatListPatchRevert,
  unreadPatch: EVENTS.chatListUnreadPatch,
  tagsChanged: EVENTS.chatTagsChanged,
  timelineChanged: EVENTS.timelineChanged,
} as const;

const PRESENCE_INTERVAL_MS = 20_000;
const STAFF_ROLES = new Set(['admin', 'operator']);

function namespace(): string | null {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
}

export interface ChatListOptions {
  /** The bots view shows this bot's sessions; presence then reports them instead of the list. */
  botServiceCode?: string;
  view?: string;
}

export function useChatList(
  initLoading: boolean,
  scope: ChatScope,
  channelType = '',
  channelAccountUuid = '',
  options: ChatListOptions = {},
) {
  const dispatch = useAppDispatch();
  const store = useStore<RootState>();
  const activeChatId = useAppSelector((state) => state.chat.chatId);
  const role = useAppSelector((state) => state.chatInit.role);
  const connected = useAppSelector((state) => state.wsEvents.connected);
  const staff = role !== null && STAFF_ROLES.has(role);

  const [controller] = useState(
    () =>
      new ChatListController(
        {
          list: (body, config) => chatApi.list(body, config),
          sessionListPrefsPatch: (body, config) => chatApi.sessionListPrefsPatch(body, config),
          sessionPinnedReorder: (body, config) => chatApi.sessionPinnedReorder(body, config),
          sessionMarkRead: (body, config) => chatApi.sessionMarkRead(body, config),
          sessionMarkUnread: (body, config) => chatApi.sessionMarkUnread(body, config),
          tagsList: (config) => chatTagsList(config),
          readSnapshot: (key) => idbKvGet(namespace(), key),
          // A start scope's fresh snapshot is what the next start shows: its paint is drawn from the screen then.
          writeSnapshot: (key, value) =>
            idbKvPut(namespace(), key, value).then(() => {
              if (key !== snapshotKey('groups')) scheduleStartPaintCapture();
            }),
          subscribeFrames: subscribeChatListFrames,
          subscribeFrameEnds: subscribeChatListFrameEnds,
          activeChatId: () => store.getState().chat.chatId,
          patchActiveChatMeta: (chatId, meta) => dispatch(patchActiveChatMeta({ chatId, meta })),
          performStartupTargets: (answer) =>
            performStartupTargets(answer, dispatch, () => store.getState().chat.chatId),
          personId: getMyPersonId,
          socketConnected: () => store.getState().wsEvents.connected,
        },
        scope,
        channelType,
        channelAccountUuid,
        takeStartRows(scope),
      ),
  );

  useEffect(() => {
    controller.start();
    return () => controller.dispose();
  }, [controller]);

  useEffect(
    () =>
      provideChatTitles((key) => {
        const row = controller.getState().chatList.find((entry) => isActiveRow(entry, key));
        return row ? displayNameOf(row) : '';
      }),
    [controller],
  );

  useEffect(() => {
    controller.setScope(scope, channelType, channelAccountUuid);
  }, [controller, scope, channelType, channelAccountUuid]);

  useEffect(() => {
    controller.setInitialising(initLoading);
  }, [controller, initLoading]);

  useEffect(() => {
    if (!connected) controller.connectionLost();
  }, [controller, connected]);

  useEffect(() => {
    controller.activeChatChanged();
  }, [controller, activeChatId]);

  useEffect(() => {
    const handlers: Array<[string, (event: Event) => void]> = [
      [CHAT_LIST_EVENTS.refresh, () => void controller.refreshChatList().catch(() => undefined)],
      [CHAT_LIST_EVENTS.patch, (event) => controller.patchFromEvent((event as CustomEvent).detail)],
      [CHAT_LIST_EVENTS.patchRevert, (event) => controller.revertPatchFromEvent((event as CustomEvent).detail)],
      [CHAT_LIST_EVENTS.unreadPatch, (event) => controller.unreadPatchFromEvent((event as CustomEvent).detail)],
      [CHAT_LIST_EVENTS.tagsChanged, () => void controller.tagsChanged().catch(() => undefined)],
      [CHAT_LIST_EVENTS.timelineChanged, () => void controller.timelineChanged().catch(() => undefined)],
    ];
    const safe = handlers.map(([name, handler]): [string, (event: Event) => void] => [
      name,
      (event) => {
        try {
          handler(event);
        } catch {
          /* an event the list cannot use is ignored */
        }
      },
    ]);
    for (const [name, handler] of safe) window.addEventListener(name, handler);
    return () => {
      for (const [name, handler] of safe) window.removeEventListener(name, handler);
    };
  }, [controller]);

  // The staff conversation queue labels the rows; loaded on demand, reloaded whenever a timeline changed.
  useEffect(() => {
    if (!staff) return undefined;
    const load = () => {
      import('../../../store/conversationQueueSlice')
        .then(({ fetchConversationQueue }) => dispatch(fetchConversationQueue({})))
        .catch(() => undefined);
    };
    load();
    window.addEventListener(CHAT_LIST_EVENTS.timelineChanged, load);
    return () => window.removeEventListener(CHAT_LIST_EVENTS.timelineChanged, load);
  }, [staff, dispatch]);

  // List presence: staff tell the backend which list they are looking at.
  const botServiceCode = options.botServiceCode ?? '';
  const view = options.view ?? '';
  useEffect(() => {
    if (!staff || initLoading) return undefined;
    const body =
      view === 'bots' && botServiceCode
        ? { scope: 'bot_sessions', bot_service_code: botServiceCode }
        : view === 'bots'
          ? null
          : { scope: 'chat_list' };
    if (!body) return undefined;
    const touch = () => void chatApi.watchTouch(body, { suppressErrorAlert: true }).catch(() => undefined);
    touch();
    const timer = setInterval(touch, PRESENCE_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [staff, initLoading, view, botServiceCode]);

  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const explicitTarget = useMemo(() => hasExplicitBootstrapTarget(), []);
  const searching = state.q.trim() !== '';
  const paging = state.paging;

  return {
    ...state,
    activeChatId,
    hasMore: !searching && !!paging && (paging.has_more === true || paging.has_more === 1),
    hasExplicitBootstrapTarget: explicitTarget,
    isSearchMode: searching,
    setUnreadOnly: controller.setUnreadOnly,
    setListView: controller.setListView,
    setQ: controller.setQ,
    setMatch: controller.setMatch,
    toggleTag: controller.toggleTag,
    refreshChatList: controller.refreshChatList,
    loadMoreChatList: controller.loadMoreChatList,
    patchChatListPrefs: controller.patchChatListPrefs,
    reorderPinnedChatList: controller.reorderPinnedChatList,
    markChatRead: controller.markChatRead,
    markChatUnread: controller.markChatUnread,
  };
}
