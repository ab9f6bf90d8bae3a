// The chat list column's header: the staff top bar with the featured entries, the view tabs, the search panel and
// the view's own header (bots, groups, the chats filter bar); for others the filter bar and the featured strip.
import { Search, X } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { channelHealthSummaryOf } from '../../api/decoders/conversationStatus';
import { EVENTS } from '../../platform/texts';
import { requestTelephonyPane, useTelephonyNav } from '../../telephony';
import type { BotsState } from '../BotsView';
import { BotSessionContext } from '../BotsView';
import { FeaturedChatEntries } from '../FeaturedEntries';
import { PlannerTrigger, ScheduledPlannerLauncher } from '../PublicationPlanner';
import { FilterBar } from './FilterBar';
import { focusListSearch, useUnreadStateReport, useWindowEvent } from './headerEvents';
import { unreadBadgeOf, type ChannelFacet } from './headerModel';
import type { HeaderList } from './headerTypes';
import { ChatListIconButton, ChatListSearchField } from './SearchField';
import { StaffTopBar } from './StaffTopBar';
import type { ChannelFilter } from './useChannelFilter';
import { ViewTabs, type HeaderView } from './ViewTabs';
import { HEADER_TEXTS as T } from './texts';
import './chatListHeader.css';

export interface ChatListHeaderProps {
  list: HeaderList;
  view: HeaderView;
  setView: (view: HeaderView) => void;
  views: readonly HeaderView[];
  staff: boolean;
  compact: boolean;
  isUser: boolean;
  hideViewTabs?: boolean;
  facets: ChannelFacet[];
  filter: ChannelFilter | null;
  bots: BotsState | null;
  startedChatKeys: string[];
  startedChatsReady: boolean;
  autoOpenBlocked: boolean;
  activeChatId: string;
  /** Staff only: the list is empty and nothing loads (the featured strip then shows its loading text). */
  emptyList: boolean;
  onSearchOpenChange?: (open: boolean) => void;
  onFeaturedState?: (hasEntries: boolean, resolved: boolean) => void;
  onCompactSearchClick?: () => void;
  /** Opens the chat list's groups window (the staff menu's "Группы"). */
  onOpenGroups?: () => void;
  /** Staff: the staff menu, at the start of the top bar. */
  staffMenu?: ReactNode;
  /** Staff: the publication planner's open state (the staff menu opens it too). */
  planner?: PlannerState | null;
}

export interface PlannerState {
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

function searchPlaceholder(view: HeaderView, unreadOnly: boolean, bots: BotsState | null): string {
  if (view === 'bots') return bots?.mode === 'sessions' ? T.placeholderBotSessions : T.placeholderBots;
  if (view === 'groups') return T.placeholderGroups;
  return unreadOnly ? T.placeholderUnread : T.placeholderDialogs;
}

/** The search field's open state; it opens by itself when a search text exists. */
function useSearchOpen(text: string, report?: (open: boolean) => void) {
  const [open, setOpen] = useState(false);
  const shown = open || text.trim() !== '';
  useEffect(() => report?.(shown), [report, shown]);
  return [shown, setOpen] as const;
}

interface ShellRequestsArgs {
  list: ChatListHeaderProps['list'];
  staff: boolean;
  searchOpen: boolean;
  setSearchOpen: (open: boolean) => void;
  setView: (view: HeaderView) => void;
}

/** The shell's "show unread" and "focus the search" requests. */
function useShellRequests({ list, staff, searchOpen, setSearchOpen, setView }: ShellRequestsArgs) {
  useWindowEvent(EVENTS.selectUnread, () => {
    setView('chats');
    list.setUnreadOnly(!list.unreadOnly);
  });
  // The field opens, and the event goes again once its input is there.
  const refocus = useRef(false);
  useWindowEvent(EVENTS.focusChatListSearch, () => {
    if (!staff || searchOpen) return;
    refocus.current = true;
    setSearchOpen(true);
  });
  useEffect(() => {
    if (!searchOpen || !refocus.current) return;
    refocus.current = false;
    focusListSearch();
  }, [searchOpen]);
}

interface SearchPanelProps {
  value: string;
  onChange: (text: string) => void;
  placeholder: string;
  loading: boolean;
  onClose: () => void;
  plannerRow: ReactNode;
}

/** The staff search panel: the field over the whole header and its close button. */
function SearchPanel({ value, onChange, placeholder, loading, onClose, plannerRow }: SearchPanelProps) {
  return (
    <div className="qz-list-head" data-qzchat-list-header="search">
      <div className="qz-list-head__search-panel">
        <ChatListSearchField value={value} onChange={onChange} placeholder={placeholder} />
        <ChatListIconButton
          icon={
            loading ? <span className="qz-list-head__spinner" aria-hidden="true" /> : <X size={18} aria-hidden="true" />
          }
          title={loading ? T.closeSearchLoading : T.closeSearch}
          onClick={onClose}
        />
      </div>
      {plannerRow}
    </div>
  );
}

interface ViewHeaderProps extends Pick<ChatListHeaderProps, 'list' | 'view' | 'bots' | 'facets' | 'filter'> {
  plannerAction: ReactNode;
  health: ReturnType<typeof channelHealthSummaryOf> | null;
}

/** The staff view's own header under the tabs: the bot's sessions, the groups search or the filter bar. */
function ViewHeader({ list, view, bots, facets, filter, plannerAction, health }: ViewHeaderProps) {
  if (view === 'bots' && bots) return <BotSessionContext bots={bots} />;
  if (view === 'groups') {
    return (
      <div className="qz-list-head__filters">
        <ChatListSearchField
          value={list.q}
          onChange={list.setQ}
          placeholder={T.placeholderGroups}
          actions={plannerAction}
        />
      </div>
    );
  }
  return <FilterBar list={list} staffNavigation showSearch={false} facets={facets} filter={filter} health={health} />;
}

/** The folded list's header: the open planner and the button that asks the shell to expand for a search. */
function CompactHeader({ plannerRow, onSearch }: { plannerRow: ReactNode; onSearch?: () => void }) {
  return (
    <div className="qz-list-head qz-list-head--compact" data-qzchat-list-header="compact">
      {plannerRow}
      {onSearch ? (
        <ChatListIconButton icon={<Search size={18} aria-hidden="true" />} title={T.searchChats} onClick={onSearch} />
      ) : null}
    </div>
  );
}

export function ChatListHeader(props: ChatListHeaderProps) {
  const { list, view, staff, bots } = props;
  // The shell reads choosing the current view again as "fold the list", so only a change is passed on.
  const setView = (next: HeaderView) => {
    if (next !== view) props.setView(next);
  };
  const badge = unreadBadgeOf(list.unreadSummary);
  const telephony = useTelephonyNav();
  useUnreadStateReport(list.unreadOnly, badge);
  const health = useMemo(
    () => (staff ? channelHealthSummaryOf(list.channelHealth) : null),
    [staff, list.channelHealth],
  );
  const botsSearch = view === 'bots' && bots !== null;
  const searchText = botsSearch ? bots.botSearch : list.q;
  const setSearchText = botsSearch ? bots.setBotSearch : list.setQ;
  const [searchOpen, setSearchOpen] = useSearchOpen(staff ? searchText : '', props.onSearchOpenChange);
  const [featuredShown, setFeaturedShown] = useState(false);
  const reportFeatured = props.onFeaturedState;
  const onFeaturedState = useCallback(
    (has: boolean, resolved: boolean) => {
      setFeaturedShown(has);
      reportFeatured?.(has, resolved);
    },
    [reportFeatured],
  );

  const chooseView = (next: HeaderView) => {
    if (list.unreadOnly) list.setUnreadOnly(false);
    setView(next);
  };
  const chooseUnread = () => {
    setView('chats');
    list.setUnreadOnly(true);
  };
  useShellRequests({ list, staff, searchOpen, setSearchOpen, setView });

  const featured = (variant: 'strip' | 'header-stack', renderEntries = true) => (
    <FeaturedChatEntries
      variant={variant}
      renderEntries={renderEntries}
      emptyListMode={variant === 'strip' && props.emptyList}
      autoOpenEnabled={variant !== 'header-stack'}
      startedChatKeys={props.startedChatKeys}
      startedChatsReady={props.startedChatsReady}
      autoOpenBlocked={props.autoOpenBlocked}
      activeChatId={props.activeChatId}
      onBeforeOpen={() => {
        if (list.unreadOnly) list.setUnreadOnly(false);
        setView('chats');
      }}
      onItemsStateChange={onFeaturedState}
    />
  );
  const tabs =
    props.hideViewTabs || !staff ? null : (
      <ViewTabs
        view={view}
        unreadOnly={list.unreadOnly}
        badge={badge}
        views={props.views}
        onView={chooseView}
        onUnread={chooseUnread}
        calls={
          telephony.enabled ? { online: telephony.online, badge: telephony.badge, onOpen: requestTelephonyPane } : null
        }
      />
    );

  // One dialog, shown as the header's own row while open; the triggers only open it.
  const { planner } = props;
  const plannerRow = planner?.open ? (
    <ScheduledPlannerLauncher hideTrigger open onOpenChange={planner.onOpenChange} />
  ) : null;
  const plannerAction = planner ? <PlannerTrigger compact onOpen={() => planner.onOpenChange(true)} /> : null;

  if (props.compact) return <CompactHeader plannerRow={plannerRow} onSearch={props.onCompactSearchClick} />;
  if (!staff) {
    if (props.isUser) return featured('strip', false);
    return (
      <div className="qz-list-head" data-qzchat-list-header="chats">
        <FilterBar
          list={list}
          staffNavigation={false}
          showSearch
          facets={props.facets}
          filter={null}
          plannerAction={plannerAction}
        />
        {plannerRow}
        {featured('strip')}
      </div>
    );
  }
  if (searchOpen) {
    return (
      <SearchPanel
        value={searchText}
        onChange={setSearchText}
        placeholder={searchPlaceholder(view, list.unreadOnly, bots)}
        loading={list.isSearchMode && list.listLoading && !botsSearch}
        onClose={() => {
          setSearchText('');
          setSearchOpen(false);
        }}
        plannerRow={plannerRow}
      />
    );
  }
  const searchButton = (
    <ChatListIconButton
      icon={<Search size={18} aria-hidden="true" />}
      title={T.search}
      onClick={() => {
        setSearchOpen(true);
        requestAnimationFrame(focusListSearch);
      }}
    />
  );
  return (
    <div className="qz-list-head" data-qzchat-list-header="staff">
      <StaffTopBar
        pullable={featuredShown}
        staffMenu={props.staffMenu}
        featured={featured('header-stack')}
        searchButton={searchButton}
      />
      {plannerRow}
      {tabs}
      <ViewHeader
        list={list}
        view={view}
        bots={bots}
        facets={props.facets}
        filter={props.filter}
        plannerAction={plannerAction}
        health={health}
      />
    </div>
  );
}
