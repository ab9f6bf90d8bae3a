// The chat list column: header slot, the scroll body with the rows, the socket notice; the skeleton while the chat
// application starts. All list data comes from `useChatList`.
import { MoreHorizontal, WifiOff } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { selfChatGet, selfChatSessionKeyOf } from '../../../api/chatApi';
import { isSelfChat } from '../../../api/chatRecord';
import { asRecord } from '../../../api/records';
import { getApiErrorMessage } from '../../../api/errors';
import { useLanAutoDownload } from '../../../desktop/lan/useLanAutoDownload';
import { DESKTOP_EVENTS } from '../../../platform/events/desktopEvents';
import { getWebSocketManager } from '../../../realtime/install';
import { getChat } from '../../../store/chatSlice';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  toast,
} from '../../../tolvane/ui';
import type { ChatScope } from '../state/chatRows';
import { useChatList } from '../state/useChatList';
import { ChatListItem, type RowActions } from './ChatListItem';
import { ChatListScroll, PlaceholderRow } from './ChatListScroll';
import { buildDisplayRows, emptyTextOf, visibleRows, type DisplayRow } from './displayRows';
import { copyRowLink, dismissReplyDebt, openRow, restoreReplyDebt, setRowPinned } from './rowActions';
import { isActiveRow, listRowKey, ownerLabelOf, rowIds, typingSuppressed } from './rowFormat';
import { LIST_VIEW_TEXTS as T } from './texts';
import { useBlockedRecipients } from './blockedRecipients';
import { chatRoleOf } from './useChatRole';
import './chatList.css';

export type ChatListViewMode = 'chats' | 'groups' | 'bots';

export interface ChatListProps {
  variant?: 'desktop' | 'default';
  runtimeSurface?: 'desktop' | 'web';
  viewMode?: ChatListViewMode;
  onViewModeChange?: (view: ChatListViewMode) => void;
  compact?: boolean;
  hideViewTabs?: boolean;
  onCompactSearchClick?: () => void;
  onExpandList?: () => void;
  telephony?: { active: boolean; onClose?: () => void };
  isUser?: boolean;
}

const TRUE_WORDS = ['1', 'true', 'yes', 'on', 'y'];

/** The page address can hide the chat list (the first of three parameter names that is present decides). */
export function isChatListHiddenByUrl(search: string = typeof window === 'undefined' ? '' : window.location.search) {
  const params = new URLSearchParams(search);
  for (const name of ['dezavu_hide_chat_list', 'dezavu_hide_list', 'hide_chat_list']) {
    const value = params.get(name);
    if (value !== null) return TRUE_WORDS.includes(value.trim().toLowerCase());
  }
  return false;
}

export function ChatListSkeleton({ compact = false }: { compact?: boolean }) {
  return (
    <div className={cn('qz-chat-list', compact && 'qz-chat-list--compact')} data-qzchat-list-loading="true">
      {compact ? null : (
        <div className="qz-chat-list__header qz-chat-list__header--skeleton">
          <h2 className="qz-chat-list__title">{T.title}</h2>
          <div className="qz-chat-list__tabs" aria-hidden="true">
            {T.tabs.map((tab) => (
              <span key={tab} className="qz-chat-list__tab">
                {tab}
              </span>
            ))}
          </div>
        </div>
      )}
      <div className="qz-chat-list__scroll">
        {Array.from({ length: compact ? 8 : 10 }, (_, index) => (
          <PlaceholderRow key={index} compact={compact} />
        ))}
      </div>
    </div>
  );
}

function SocketNotice({ compact, onRefresh }: { compact: boolean; onRefresh: () => Promise<void> }) {
  const [running, setRunning] = useState<'refresh' | 'reconnect' | null>(null);
  const [open, setOpen] = useState(false);
  const refresh = async () => {
    setRunning('refresh');
    try {
      await onRefresh();
    } catch (error) {
      toast.error(
        error instanceof Error && error.message ? error.message : getApiErrorMessage(error, T.socketRefreshFailed),
      );
    } finally {
      setRunning(null);
      setOpen(false);
    }
  };
  const reconnect = () => {
    setRunning('reconnect');
    try {
      getWebSocketManager()?.reconnect('manual_ui_retry');
    } finally {
      setRunning(null);
      setOpen(false);
    }
  };
  return (
    <div className={cn('qz-chat-list__socket', compact && 'qz-chat-list__socket--compact')} role="status">
      {compact ? (
        <span className="qz-chat-list__socket-dot" title={T.noSocket} />
      ) : (
        <>
          <WifiOff size={14} aria-hidden="true" />
          <span className="qz-chat-list__socket-text">{T.noSocket}</span>
        </>
      )}
      <DropdownMenu open={open} onOpenChange={setOpen}>
        <DropdownMenuTrigger asChild>
          <button
            type="button"
            className="qz-chat-list__socket-menu"
            aria-label={T.socketActions}
            title={T.socketActions}
          >
            <MoreHorizontal size={14} />
          </button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem
            disabled={running !== null}
            onSelect={(event) => {
              event.preventDefault();
              void refresh();
            }}
          >
            {running === 'refresh' ? T.socketRefreshing : T.socketRefresh}
          </DropdownMenuItem>
          <DropdownMenuItem
            disabled={running !== null}
            onSelect={(event) => {
              event.preventDefault();
              reconnect();
            }}
          >
            {running === 'reconnect' ? T.socketReconnecting : T.socketReconnect}
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}

const EMPTY_IDS: readonly number[] = [];

export function ChatList(props: ChatListProps) {
  if (isChatListHiddenByUrl()) return <div hidden data-qzchat-list-hidden="true" />;
  return <ChatListColumn {...props} />;
}

function ChatListColumn({
  variant = 'default',
  runtimeSurface,
  viewMode: controlledView,
  compact: compactProp = false,
  isUser = false,
}: ChatListProps) {
  const dispatch = useAppDispatch();
  const role = useAppSelector((state) => state.chatInit.role);
  const initStatus = useAppSelector((state) => state.chatInit.status);
  const connected = useAppSelector((state) => state.wsEvents.connected);
  const activeChatId = useAppSelector((state) => state.chat.chatId);
  const drafts = useAppSelector((state) => state.chatDrafts.summaries);
  const queue = useAppSelector((state) => state.conversationQueue.bySessionKey);
  const { isEmployee } = chatRoleOf(role);
  const staff = !isUser && isEmployee;
  const initLoading = initStatus === 'idle' || initStatus === 'loading';
  const desktop = variant === 'desktop';
  const selectionMode = false;
  const compact = desktop && compactProp && !selectionMode;

  const [uncontrolledView, setUncontrolledView] = useState<ChatListViewMode>('chats');
  const requestedView = controlledView ?? uncontrolledView;
  const view: ChatListViewMode = staff ? requestedView : 'chats';
  useEffect(() => {
    if (!initLoading) setUncontrolledView('chats');
  }, [initLoading]);

  const scope: ChatScope = view === 'groups' ? 'groups' : staff ? 'chats' : 'all';
  const channelType = '';
  const channelAccountUuid = '';
  const list = useChatList(initLoading, scope, staff && view === 'chats' ? channelType : '', channelAccountUuid, {
    view,
  });
  const blocked = useBlockedRecipients(staff);

  // The self chat: the list's own row when there is one, else the backend's answer.
  const selfRowKey = useMemo(() => {
    const row = list.chatList.find((entry) => isSelfChat(entry));
    return row ? listRowKey(row) : '';
  }, [list.chatList]);
  const [fetchedSelfKey, setFetchedSelfKey] = useState('');
  useEffect(() => {
    if (!desktop || initLoading || selfRowKey || fetchedSelfKey) return undefined;
    let cancelled = false;
    selfChatGet({ suppressErrorAlert: true })
      .then((answer) => {
        if (!cancelled) setFetchedSelfKey(selfChatSessionKeyOf(answer));
      })
      .catch(() => undefined);
    return () => {
      cancelled = true;
    };
  }, [desktop, initLoading, selfRowKey, fetchedSelfKey]);
  const selfKey = desktop ? selfRowKey || fetchedSelfKey : '';
  useLanAutoDownload(selfKey, { globalForSelfChat: true });
  useEffect(() => {
    if (!desktop || !selfKey) return undefined;
    const onSelect = () => void dispatch(getChat({ session_id: selfKey }));
    window.addEventListener(DESKTOP_EVENTS.selectSelfChat, onSelect);
    return () => window.removeEventListener(DESKTOP_EVENTS.selectSelfChat, onSelect);
  }, [desktop, selfKey, dispatch]);

  // Display rows.
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const searching = list.isSearchMode;
  const grouping = staff && view === 'chats' && !searching && !selectionMode && !compact;
  const displayRows = useMemo(() => {
    const options = {
      searching,
      searchText: list.q,
      listLoading: list.listLoading,
      searchFieldOpen: false,
      channelType: staff && view === 'chats' ? list.appliedChannelType : '',
      grouping,
      expandedGroups: expanded,
    };
    return buildDisplayRows(visibleRows(list.chatList, options), options);
  }, [list.chatList, list.q, list.listLoading, list.appliedChannelType, searching, staff, view, grouping, expanded]);

  // Row actions, stable for the memoised rows.
  const listRef = useRef(list);
  listRef.current = list;
  const dragKey = useRef<string | null>(null);
  const [dropKey, setDropKey] = useState<string | null>(null);
  const clickSuppressed = useRef(false);
  const actions = useMemo<RowActions>(
    () => ({
      open: (key, row, name) => {
        if (clickSuppressed.current) return;
        openRow(dispatch, key, row, name);
      },
      toggleRelated: (groupKey) =>
        setExpanded((current) => {
          const next = new Set(current);
          if (next.has(groupKey)) next.delete(groupKey);
          else next.add(groupKey);
          return next;
        }),
      markRead: (key, row) => {
        const unread = asRecord(row.unread) ?? {};
        const last = asRecord(row.lastMessage) ?? {};
        const upTo = Number(unread.last_chat_message_id) || Number(last.chat_message_id) || undefined;
        void listRef.current.markChatRead(key, upTo);
      },
      markUnread: (key) => void listRef.current.markChatUnread(key),
      copyLink: (key, row) => void copyRowLink(key, row),
      setPinned: (key, pinned, name) =>
        void setRowPinned(key, pinned, name, (session, prefs) => listRef.current.patchChatListPrefs(session, prefs)),
      setColor: (key, token) => void listRef.current.patchChatListPrefs(key, { color_token: token }),
      dismissWaiting: (key) => void dismissReplyDebt(key),
      restoreWaiting: (key) => void restoreReplyDebt(key),
      dragStart: (key) => {
        dragKey.current = key;
      },
      dragOver: (key) => setDropKey((current) => (dragKey.current && key !== dragKey.current ? key : current)),
      drop: (target) => {
        const source = dragKey.current;
        dragKey.current = null;
        setDropKey(null);
        if (!source || source === target) return;
        const pinned = listRef.current.chatList
          .filter((row) => (asRecord(row.list_prefs) ?? {}).is_pinned === true && !isSelfChat(row))
          .map(listRowKey);
        const from = pinned.indexOf(source);
        const to = pinned.indexOf(target);
        if (from < 0 || to < 0) return;
        pinned.splice(from, 1);
        pinned.splice(to, 0, source);
        void listRef.current.reorderPinnedChatList(pinned);
      },
      dragEnd: () => {
        dragKey.current = null;
        setDropKey(null);
        clickSuppressed.current = true;
        setTimeout(() => {
          clickSuppressed.current = false;
        }, 0);
      },
    }),
    [dispatch],
  );

  const typingBySession = list.typingBySession;
  const tagFilter = list.appliedTagIds.length ? list.appliedTagIds : EMPTY_IDS;
  const renderRow = useCallback(
    (entry: DisplayRow) => {
      const key = listRowKey(entry.row);
      const draftEntry = drafts[key];
      const draft = draftEntry?.sessionId ? String(draftEntry.preview ?? '') : null;
      let typing = '';
      if (!typingSuppressed(asRecord(entry.row.lastMessage))) {
        for (const id of rowIds(entry.row, true)) {
          const found = typingBySession[id];
          if (found?.text) {
            typing = found.text;
            break;
          }
        }
      }
      return (
        <ChatListItem
          row={entry.row}
          rowKey={key}
          groupKey={entry.groupKey}
          active={isActiveRow(entry.row, activeChatId, selectionMode)}
          compact={compact}
          searching={searching}
          staff={staff}
          selectionMode={selectionMode}
          draft={draft}
          typing={typing}
          blocked={staff && blocked.has(key)}
          owner={staff ? ownerLabelOf(queue[key]) : ''}
          tagFilter={tagFilter}
          rail={entry.rail}
          related={entry.related}
          dropTarget={dropKey === key}
          actions={actions}
        />
      );
    },
    [
      drafts,
      typingBySession,
      activeChatId,
      compact,
      searching,
      staff,
      selectionMode,
      blocked,
      queue,
      tagFilter,
      dropKey,
      actions,
    ],
  );

  const refresh = useCallback(async () => {
    const result = await listRef.current.refreshChatList();
    // The list reports a failed load by its result, not by rejecting: tell it as a failure.
    if (result === 'failed') throw new Error(listRef.current.listLoadError || T.socketRefreshFailed);
    const active = listRef.current.activeChatId;
    if (active) void dispatch(getChat({ session_id: active, soft: true }));
  }, [dispatch]);

  if (initLoading && !list.listFromCache && list.chatList.length === 0) return <ChatListSkeleton compact={compact} />;

  const emptyText = emptyTextOf({
    view,
    channelType: staff && view === 'chats' ? list.appliedChannelType : '',
    isUser,
    compact,
    selectionMode,
    featuredReported: false,
    featuredCount: 0,
  });
  const contentKey = `${view}|${list.unreadOnly ? 1 : 0}`;

  return (
    <div
      className={cn('qz-chat-list', compact && 'qz-chat-list--compact')}
      data-qzchat-list-root="true"
      data-qzchat-list-variant={desktop ? 'desktop' : undefined}
      data-qzchat-list-compact={compact ? 'true' : undefined}
      data-qz-head-collapse="false"
    >
      <div className="qz-chat-list__header" data-qzchat-slot="list-header">
        {compact ? null : <h2 className="qz-chat-list__title">{T.title}</h2>}
        <div className="qz-chat-list__collapsed-slot" data-qzchat-collapsed-slot="true" />
      </div>
      <ChatListScroll
        rows={displayRows}
        renderRow={renderRow}
        compact={compact}
        botsView={staff && view === 'bots'}
        loading={list.listLoading}
        loadingMore={list.listLoadingMore}
        loadFailed={list.listLoadFailed}
        loadError={list.listLoadError}
        fromCache={list.listFromCache}
        hasMore={list.hasMore}
        loadedCount={list.chatList.length}
        emptyText={emptyText}
        contentKey={contentKey}
        onRetry={() => void list.refreshChatList().catch(() => undefined)}
        onLoadMore={() => void list.loadMoreChatList().catch(() => undefined)}
      />
      {(runtimeSurface ?? (desktop ? 'desktop' : 'web')) === 'desktop' && !connected && !initLoading ? (
        <SocketNotice compact={compact} onRefresh={refresh} />
      ) : null}
    </div>
  );
}
