// The signed-in page: starts the page-wide background work and lays out the workspace (rail, list, chat). Its
// toasts and API alerts are shown by the app root's notices (`AppNotices`), which serve the sign-in page as well.
import { useCallback, useState, type ComponentType, type ReactNode } from 'react';
import { FileDragSelectionBar } from '../filedrag';
import { useAppSelector } from '../../store/hooks';
import { requestProfileManager } from '../profiles/flag';
import { DesktopWorkspace, useDesktopLayout, useDesktopShortcuts, useRailProfile, type DesktopViewMode } from '../rail';
import {
  emitFocusChatListSearch,
  emitOpenProfile,
  emitSelectUnread,
  emitToggleChatSidebar,
} from '../../platform/events/desktopEvents';
import { useChatInit } from './chatInit';
import { useCallsSection } from './useCallsSection';
import { ShellPlaceholder } from './ShellPlaceholder';
import { SkipLinks } from './SkipLinks';
import { useLanPresenceCycle } from './lanPresence';
import { signOutOfServer } from './session';
import './shell.css';

/** What the slots' content needs of the shell: the list's view and the layout's widths and callbacks. */
export interface ShellSlotContext {
  viewMode: DesktopViewMode;
  onViewModeChange: (view: DesktopViewMode) => void;
  listWidth: number;
  listCollapsed: boolean;
  onExpandList: () => void;
  sidebarWidth: number;
  onSidebarWidthChange: (width: number) => void;
  onListAutoCollapse: () => void;
  onListAutoRestore: () => void;
}

export type ShellSlot = ReactNode | ((context: ShellSlotContext) => ReactNode);

/** The telephony screens: the calls pane that takes the list column's place and the frame around the chat. */
export interface ShellTelephony {
  Panel: ComponentType<{ compact?: boolean; onExpand?: () => void; onLeave?: () => void }>;
  Frame: ComponentType<{ children?: ReactNode }>;
}

export interface ShellSlots {
  /** The chat list and the chat page; without them the shell shows placeholders. */
  list?: ShellSlot;
  chat?: ShellSlot;
  /** The views the list slot can show: the rail offers only these, and the shortcuts select only these. */
  listViews?: readonly DesktopViewMode[];
  /** Whether the chat's side panel can show the profile: only then the profile card offers to open it. */
  profilePanel?: boolean;
  /**
   * The shell shows a stored list while the sign-in check is running: the chat init, the realtime connection and
   * the LAN presence wait until the session is known to be valid.
   */
  provisional?: boolean;
  /** Without it the rail offers no calls entry. */
  telephony?: ShellTelephony;
}

const ONLY_DIALOGS: readonly DesktopViewMode[] = ['chats'];

export async function signOutAndReload(reload: () => void = () => window.location.reload()): Promise<void> {
  try {
    await signOutOfServer();
  } catch {
    /* the session is cleared either way */
  } finally {
    reload();
  }
}

const STAFF_ROLES = new Set(['admin', 'operator']);

export function DesktopShell({
  list,
  chat,
  listViews = ONLY_DIALOGS,
  profilePanel = false,
  provisional = false,
  telephony,
}: ShellSlots = {}) {
  useChatInit(!provisional);
  useLanPresenceCycle(!provisional);
  const layout = useDesktopLayout();
  const profile = useRailProfile();
  const role = useAppSelector((state) => state.chatInit.role);
  const chatActive = useAppSelector((state) => Boolean((state.chat as { chatId?: unknown }).chatId));
  const initStatus = useAppSelector((state) => state.chatInit.status);
  const staff = role !== null && STAFF_ROLES.has(role);
  const [viewMode, setViewMode] = useState<DesktopViewMode>('chats');

  const { setListCollapsed, toggleListCollapsed } = layout;
  const showList = useCallback(() => setListCollapsed(false), [setListCollapsed]);
  const calls = useCallsSection(showList, toggleListCollapsed);
  const hideCalls = calls.hide;
  const callsShown = calls.shown && Boolean(telephony);
  const selectView = useCallback(
    (view: DesktopViewMode) => {
      if (!listViews.includes(view) || ((view === 'groups' || view === 'bots') && !staff)) return;
      if (callsShown) {
        hideCalls();
        setViewMode(view);
        showList();
      } else if (view === viewMode) toggleListCollapsed();
      else {
        setViewMode(view);
        showList();
      }
    },
    [listViews, staff, viewMode, toggleListCollapsed, showList, callsShown, hideCalls],
  );
  const focusSearch = useCallback(() => {
    showList();
    setTimeout(emitFocusChatListSearch, 0);
  }, [showList]);
  // The list's header switches to the unread chats; the calls section gives the list its place back first.
  const selectUnread = useCallback(() => {
    if (callsShown) hideCalls();
    showList();
    setTimeout(emitSelectUnread, 0);
  }, [callsShown, hideCalls, showList]);
  const onSelectUnread = list ? selectUnread : undefined;

  useDesktopShortcuts({
    onToggleChatList: layout.toggleListCollapsed,
    onResetLayout: layout.resetLayout,
    onFocusChatListSearch: focusSearch,
    onToggleSidebar: () => {
      if (chatActive) emitToggleChatSidebar();
    },
    onSelectChatListView: selectView,
    onSelectUnread,
  });

  const slotContext: ShellSlotContext = {
    viewMode,
    onViewModeChange: selectView,
    listWidth: layout.listWidth,
    listCollapsed: layout.listCollapsedEffective,
    onExpandList: showList,
    sidebarWidth: layout.sidebarWidth,
    onSidebarWidthChange: layout.setSidebarWidth,
    onListAutoCollapse: layout.autoCollapseList,
    onListAutoRestore: layout.autoRestoreList,
  };
  const render = (slot: ShellSlot | undefined) => (typeof slot === 'function' ? slot(slotContext) : slot);
  const listNode =
    callsShown && telephony ? (
      <telephony.Panel
        compact={layout.listCollapsedEffective}
        onExpand={showList}
        onLeave={() => selectView('chats')}
      />
    ) : (
      render(list)
    );
  const chatContent = render(chat) ?? <ShellPlaceholder />;
  const chatNode = telephony ? <telephony.Frame>{chatContent}</telephony.Frame> : chatContent;

  return (
    <div className="qz-desktop-shell" data-qzchat-target="desktop-shell" data-chat-init-status={initStatus}>
      <SkipLinks chatOpen={chatActive} />
      <DesktopWorkspace
        listWidth={layout.listWidth}
        isListCollapsed={layout.listCollapsedEffective}
        hasActiveChat={chatActive}
        onListWidthChange={layout.setListWidth}
        onListCollapsedChange={layout.setListCollapsed}
        profile={profile}
        activeViewMode={viewMode}
        views={listViews}
        onSelectViewMode={selectView}
        onSelectUnread={onSelectUnread}
        canUseStaffSections={staff}
        onOpenProfile={profilePanel && chatActive ? emitOpenProfile : undefined}
        showProfileHint={profilePanel}
        onOpenProfileManager={requestProfileManager}
        onLogout={() => void signOutAndReload()}
        telephony={telephony ? calls.rail : null}
        list={listNode ?? <div className="qz-desktop-shell__list" />}
        chat={chatNode}
      />
      <FileDragSelectionBar />
    </div>
  );
}
