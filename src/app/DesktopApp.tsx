// Root of the chat application: the sign-in page until the backend knows the user, then the desktop shell.
import './DesktopApp.css';
import { lazy, Suspense, useEffect, useLayoutEffect, useState } from 'react';
import { Provider } from 'react-redux';
import type { AppStore } from '../store';
import { AppNotices } from '../desktop/shell/AppNotices';
import { DesktopShell, type ShellSlotContext, type ShellTelephony } from '../desktop/shell/DesktopShell';
import { useCurrentUserCheck, type AuthCheckStatus } from '../desktop/shell/useCurrentUserCheck';
import { dropListSnapshots, forgetStartSnapshot, hasStartSnapshot } from '../components/ChatList/state/startSnapshot';
import { getChatRuntime, whenSessionMirrorSettled } from '../platform/runtime/chatRuntime';
import { installScriptPolicy } from '../desktop/shell/scriptPolicy';
import { CHAT_LIST_VIEWS, ChatList } from '../components/ChatList/view';
import { ChatWindow } from '../components/ChatWindow';
import { TelephonyFrame, TelephonyPanel } from '../components/Telephony';
import { MessageMenuHost } from '../components/ChatMessages/menu/MessageMenuHost';
import { GroupInviteDialog, PublicGroupDialog } from '../components/GroupInvites';
import { installNotificationRoads } from './notificationRoads';
import { addExtendedFaces } from './extendedFaces';
import { afterFirstFrame } from '../lib/screenMarks';
import { dismissStartPaint } from '../components/StartPaint/handOver';
import { startFeaturedItems } from '../api/featuredPrefetch';
import { widgetScopeOf } from '../components/FeaturedEntries/featuredModel';

// The signed-out page (sign-in, registration, recovery) is a chunk of its own: a start with a saved session never
// loads it, and the signed-in shell's chunk stays the smaller for it.
const AuthRoot = lazy(() => import('../desktop/shell/AuthRoot').then((code) => ({ default: code.AuthRoot })));

const TELEPHONY: ShellTelephony = { Panel: TelephonyPanel, Frame: TelephonyFrame };

const listSlot = ({ viewMode, onViewModeChange, listCollapsed, onExpandList }: ShellSlotContext) => (
  <ChatList
    variant="desktop"
    runtimeSurface="desktop"
    viewMode={viewMode}
    onViewModeChange={onViewModeChange}
    compact={listCollapsed}
    onExpandList={onExpandList}
  />
);

const chatSlot = (context: ShellSlotContext) => (
  <ChatWindow
    variant="desktop"
    runtimeSurface="desktop"
    desktopSidebarWidth={context.sidebarWidth}
    onDesktopSidebarWidthChange={context.onSidebarWidthChange}
    desktopListWidth={context.listWidth}
    desktopListCollapsed={context.listCollapsed}
    onDesktopListAutoCollapse={context.onListAutoCollapse}
    onDesktopListAutoRestore={context.onListAutoRestore}
    onDesktopShowList={context.onExpandList}
  />
);

/**
 * A returning user's stored list shows while the first check runs; an invalid session drops it (the sign-in
 * shows), a failed check stops offering it.
 */
function useStartList(status: AuthCheckStatus): boolean {
  const [offered, setOffered] = useState(hasStartSnapshot);
  useEffect(() => {
    if (status === 'checking' || status === 'authenticated' || !offered) return;
    setOffered(false);
    if (status === 'anonymous') void dropListSnapshots(getChatRuntime().storageNamespace);
    else forgetStartSnapshot();
  }, [status, offered]);
  return offered && status === 'checking';
}

/** The object service, installed once the user is signed in (its code loads then). */
function useObjectService(active: boolean): void {
  useEffect(() => {
    if (!active) return undefined;
    let stop: (() => void) | null = null;
    let live = true;
    void import('../components/Objects/installObjectService').then((code) => {
      if (live) stop = code.installObjectService(null, { rootSelector: '#DeZavuRoot' });
    });
    return () => {
      live = false;
      stop?.();
    };
  }, [active]);
}

export default function DesktopApp() {
  installScriptPolicy(getChatRuntime().apiBaseUrl);
  installNotificationRoads();
  // Before the user check: a saved session's featured entries are on their way while the page makes sure of it.
  startFeaturedItems(widgetScopeOf());
  const { status, error, problem, refresh } = useCurrentUserCheck();
  const startList = useStartList(status);
  // The first-paint script's stored list stays until this render shows the shell (in the same frame) or the check
  // answered otherwise.
  useLayoutEffect(() => {
    if (status !== 'checking' || startList) dismissStartPaint();
  }, [status, startList]);
  useObjectService(status === 'authenticated');
  useEffect(() => afterFirstFrame(() => void addExtendedFaces()), []);
  return (
    <div className="qz-desktop-app" data-qzchat-target="desktop-app">
      {status === 'authenticated' || startList ? (
        // The chat window's side panel shows no profile yet, so the rail's card does not offer one.
        <DesktopShell
          list={listSlot}
          chat={chatSlot}
          listViews={CHAT_LIST_VIEWS}
          provisional={startList}
          telephony={TELEPHONY}
        />
      ) : (
        <Suspense fallback={null}>
          <AuthRoot
            status={status}
            error={error}
            problem={problem}
            onRetry={() => void refresh()}
            onAuthenticated={async () => {
              await refresh();
              await whenSessionMirrorSettled();
              window.location.reload();
            }}
          />
        </Suspense>
      )}
      <AppNotices />
      <MessageMenuHost />
      {status === 'authenticated' ? (
        <>
          <GroupInviteDialog />
          <PublicGroupDialog />
        </>
      ) : null}
    </div>
  );
}

/** The application with its store, as the boot renders it (the store's binding comes with this chunk). */
export function DesktopAppWithStore({ store }: { store: AppStore }) {
  return (
    <Provider store={store}>
      <DesktopApp />
    </Provider>
  );
}
