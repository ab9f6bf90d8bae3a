// The chat list column: header slot, the scroll body with the rows, the socket notice; the skeleton while the chat
// application starts. All list data comes from `useChatList`.
import { useCallback, useEffect, useMemo, useState } from 'react';
import { useAppSelector } from '../../../store/hooks';
import { cn, LeftScreenStackProvider, useConfirmDialog } from '../../../tolvane/ui';
import { LeftScreenHost } from '../../Settings';
import { GroupsModalHost } from '../../SettingsTabs/GroupsModalHost';
import { useDraftIndexMirror } from '../../ChatInput';
import { activeFlowOf, TargetSelectionBar, TargetSelectionHeader, useTargetSelection } from '../../TargetSelection';
import { BotsView, useBotsView, WorkingHoursBar } from '../../BotsView';
import {
  ChatListFiltersButton,
  ChatListHeader,
  useChannelFilter,
  useChannelFilterSettle,
  useCompletedFacets,
} from '../../ChatListHeader';
import { channelHealthSummaryOf } from '../../../api/decoders/conversationStatus';
import { useHeaderCollapse } from './headerCollapse';
import type { ChatScope } from '../state/chatRows';
import { useChatList } from '../state/useChatList';
import { ChatListScroll } from './ChatListScroll';
import { ChatListSkeleton } from './ChatListSkeleton';
import { buildDisplayRows, emptyTextOf, visibleRows } from './displayRows';
import { isActiveRow, listRowKey } from './rowFormat';
import { SocketNotice, useListRefresh } from './SocketNotice';
import { LIST_VIEW_TEXTS as T } from './texts';
import { UpdatingNotice } from './ScrollNotices';
import { markShownOnce } from '../../../lib/screenMarks';
import { startSnapshotScope } from '../state/startSnapshot';
import { START_LIST_MARK } from '../../StartPaint/handOver';
import { useBlockedRecipients } from './blockedRecipients';
import { chatRoleOf } from './useChatRole';
import { useRowActions } from './useRowActions';
import { useRowRenderer } from './useRowRenderer';
import { useSelfChat } from './useSelfChat';
import { useStaffTools } from './useStaffTools';
import './chatList.css';
import './rowPaint.css';

export { ChatListSkeleton } from './ChatListSkeleton';

export type ChatListViewMode = 'chats' | 'groups' | 'bots';

/** The views this column can show. */
export const CHAT_LIST_VIEWS: readonly ChatListViewMode[] = ['chats', 'groups', 'bots'];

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

const EMPTY_IDS: readonly number[] = [];

/** Performance marks of the list's first rows on screen (bench/startup): from the start snapshot, or fresh. */
export const LIST_MARKS = {
  snapshot: START_LIST_MARK,
  fresh: 'dezavu-chat-list-fresh-visible',
} as const;

/** The column's title names the view the rail selected: the groups, the bots, else the chats. */
export function listTitleOf(view: ChatListViewMode): string {
  if (view === 'groups') return T.groupsTitle;
  if (view === 'bots') return T.botsTitle;
  return T.title;
}

export function ChatList(props: ChatListProps) {
  if (isChatListHiddenByUrl()) return <div hidden data-qzchat-list-hidden="true" />;
  return (
    <LeftScreenStackProvider onOpen={props.onExpandList}>
      <ChatListColumn {...props} />
    </LeftScreenStackProvider>
  );
}

function ChatListColumn({
  variant = 'default',
  runtimeSurface,
  viewMode: controlledView,
  onViewModeChange,
  compact: compactProp = false,
  hideViewTabs,
  onCompactSearchClick,
  isUser = false,
}: ChatListProps) {
  const role = useAppSelector((state) => state.chatInit.role);
  const initStatus = useAppSelector((state) => state.chatInit.status);
  const connected = useAppSelector((state) => state.wsEvents.connected);
  // The composer's stored drafts feed the rows' draft markers, also before any chat is opened.
  useDraftIndexMirror();
  const initLoading = initStatus === 'idle' || initStatus === 'loading';
  // Until the role is known, a list shown from the start snapshot keeps the snapshot's scope (the staff's dialogs).
  const { isEmployee } = chatRoleOf(role);
  const staff = !isUser && (role === null && initLoading ? startSnapshotScope() === 'chats' : isEmployee);
  const desktop = variant === 'desktop';

  const [uncontrolledView, setUncontrolledView] = useState<ChatListViewMode>('chats');
  const requestedView = controlledView ?? uncontrolledView;
  const view: ChatListViewMode = staff ? requestedView : 'chats';
  useEffect(() => {
    if (!initLoading) setUncontrolledView('chats');
  }, [initLoading]);

  const scope: ChatScope = view === 'groups' ? 'groups' : staff ? 'chats' : 'all';
  const filter = useChannelFilter();
  const channelFiltered = staff && view === 'chats';
  const botsState = useBotsView(staff && !initLoading);
  const list = useChatList(
    initLoading,
    scope,
    channelFiltered ? filter.channelType : '',
    channelFiltered ? filter.channelAccountUuid : '',
    { view, botServiceCode: botsState.selectedBot?.code },
  );
  useChannelFilterSettle(filter, list);
  const facets = useCompletedFacets(list.channelFacets, staff);
  useHeaderCollapse();
  const [featured, setFeatured] = useState({ has: false, resolved: false });
  const [searchFieldOpen, setSearchFieldOpen] = useState(false);
  const onFeaturedState = useCallback((has: boolean, resolved: boolean) => setFeatured({ has, resolved }), []);
  const setView = (next: ChatListViewMode) => {
    if (onViewModeChange) onViewModeChange(next);
    else setUncontrolledView(next);
  };
  const { confirm, dialog } = useConfirmDialog();
  const [groupsOpen, setGroupsOpen] = useState(false);
  const targets = useTargetSelection({
    activeChatId: list.activeChatId,
    setQ: list.setQ,
    // The bots view has no targets: picking starts in the chats.
    setViewMode: () => {
      if (view !== 'bots') return;
      if (onViewModeChange) onViewModeChange('chats');
      else setUncontrolledView('chats');
    },
    refreshChatList: list.refreshChatList,
    confirm,
  });
  const selectionMode = targets.selectionModeActive;
  const flow = activeFlowOf(targets);
  const rowTargets = useMemo(
    () => (selectionMode ? { selected: flow.selected, toggle: flow.toggle } : null),
    [selectionMode, flow.selected, flow.toggle],
  );
  const compact = desktop && compactProp && !selectionMode;
  const blocked = useBlockedRecipients(staff);
  useSelfChat(desktop, initLoading, list.chatList);

  // Display rows.
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set());
  const searching = list.isSearchMode;
  const grouping = staff && view === 'chats' && !searching && !selectionMode && !compact;
  const displayRows = useMemo(() => {
    const options = {
      searching,
      searchText: list.q,
      listLoading: list.listLoading,
      searchFieldOpen,
      channelType: staff && view === 'chats' ? list.appliedChannelType : '',
      grouping,
      expandedGroups: expanded,
    };
    return buildDisplayRows(visibleRows(list.chatList, options), options);
  }, [
    list.chatList,
    list.q,
    list.listLoading,
    list.appliedChannelType,
    searching,
    searchFieldOpen,
    staff,
    view,
    grouping,
    expanded,
  ]);

  const activeKey = displayRows.find((entry) => isActiveRow(entry.row, list.activeChatId, selectionMode))?.key ?? null;
  const { actions, dropKey } = useRowActions(list, setExpanded);
  const renderRow = useRowRenderer({
    typingBySession: list.typingBySession,
    compact,
    searching,
    staff,
    selectionMode,
    blocked,
    tagFilter: list.appliedTagIds.length ? list.appliedTagIds : EMPTY_IDS,
    dropKey,
    actions,
    targets: rowTargets,
  });
  const refresh = useListRefresh(list);
  const openGroups = useCallback(() => setGroupsOpen(true), []);
  const staffTools = useStaffTools({
    staff,
    role,
    bots: botsState,
    refresh: list.refreshChatList,
    onOpenGroups: openGroups,
  });
  const bots = staffTools.bots;
  const startedKeys = useMemo(
    () => list.chatList.map((row) => listRowKey(row)).filter((key) => key !== ''),
    [list.chatList],
  );
  const shown = list.chatList.length > 0;
  useEffect(() => {
    if (shown) markShownOnce(list.listFromCache ? LIST_MARKS.snapshot : LIST_MARKS.fresh);
  }, [shown, list.listFromCache]);
  // Rows from the snapshot stay as they are while the page makes sure of the session and loads the fresh ones.
  const updating = list.listFromCache && (initLoading || list.listLoading);

  if (initLoading && !list.listFromCache && list.chatList.length === 0) return <ChatListSkeleton compact={compact} />;

  const emptyText = emptyTextOf({
    view,
    channelType: staff && view === 'chats' ? list.appliedChannelType : '',
    isUser,
    compact,
    selectionMode,
    featuredReported: featured.resolved,
    featuredCount: featured.has ? 1 : 0,
  });
  const contentKey = `${view}|${list.unreadOnly ? 1 : 0}`;

  return (
    <div
      className={cn('qz-chat-list', compact && 'qz-chat-list--compact')}
      data-qzchat-list-root="true"
      data-qzchat-list-variant={desktop ? 'desktop' : undefined}
      data-qzchat-list-compact={compact ? 'true' : undefined}
    >
      <LeftScreenHost compact={compact} />
      <div className="qz-chat-list__header" data-qzchat-slot="list-header">
        {selectionMode ? (
          <TargetSelectionHeader selection={targets} q={list.q} onSearch={list.setQ} />
        ) : compact ? null : (
          <h2 className="qz-chat-list__title">{listTitleOf(view)}</h2>
        )}
        {updating ? <UpdatingNotice compact={compact} /> : null}
        <div className="qz-chat-list__collapsed-slot" data-qzchat-collapsed-slot="true">
          {staff && view === 'chats' && !selectionMode && !compact ? (
            <ChatListFiltersButton
              filtered={list.appliedChannelType !== ''}
              problems={channelHealthSummaryOf(list.channelHealth)?.problemCount ?? 0}
            />
          ) : null}
        </div>
      </div>
      {selectionMode ? null : (
        <ChatListHeader
          list={list}
          view={view}
          setView={setView}
          views={CHAT_LIST_VIEWS}
          staff={staff}
          compact={compact}
          isUser={isUser}
          hideViewTabs={hideViewTabs}
          facets={facets}
          filter={channelFiltered ? filter : null}
          bots={staff ? bots : null}
          staffMenu={compact ? null : staffTools.menu}
          planner={staffTools.planner}
          startedChatKeys={startedKeys}
          startedChatsReady={list.bootstrapListReady}
          autoOpenBlocked={list.hasExplicitBootstrapTarget}
          activeChatId={list.activeChatId}
          emptyList={view === 'chats' && list.chatList.length === 0 && !list.listLoading}
          onFeaturedState={onFeaturedState}
          onSearchOpenChange={setSearchFieldOpen}
          onCompactSearchClick={onCompactSearchClick}
          onOpenGroups={openGroups}
        />
      )}
      {staff && !compact ? <WorkingHoursBar /> : null}
      <ChatListScroll
        rows={displayRows}
        renderRow={renderRow}
        activeKey={activeKey}
        compact={compact}
        botsView={staff && view === 'bots'}
        botsContent={
          staff && view === 'bots' ? (
            <BotsView
              bots={bots}
              compact={compact}
              renderSession={(row, index) =>
                renderRow(
                  { key: `bot:${index}`, row, section: 'regular', groupKey: `bot:${index}`, noMenu: true },
                  true,
                )
              }
            />
          ) : null
        }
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
      <TargetSelectionBar selection={targets} />
      {staffTools.dialogs}
      {dialog}
      {staff ? <GroupsModalHost open={groupsOpen} onOpenChange={setGroupsOpen} /> : null}
      {(runtimeSurface ?? (desktop ? 'desktop' : 'web')) === 'desktop' && !connected && !initLoading ? (
        <SocketNotice compact={compact} onRefresh={refresh} />
      ) : null}
    </div>
  );
}
