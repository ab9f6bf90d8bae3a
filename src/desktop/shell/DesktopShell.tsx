// The signed-in page: starts the page-wide background work and lays out the workspace.
import { useCallback, type ReactNode } from 'react';
import { apiAlertBus, type ApiAlertPayload } from '../../api/alertBus';
import { ApiAlert, type ApiAlertObserver } from '../../tolvane/ui/apiAlert';
import { useAppSelector } from '../../store/hooks';
import { Toaster } from '../../tolvane/ui/toast';
import { useChatInit } from './chatInit';
import { FallbackRail } from './FallbackRail';
import { useLanPresenceCycle } from './lanPresence';
import { signOutOfServer } from './session';
import './shell.css';

export interface ShellSlots {
  /** The rail and the list column; the desktop rail module fills this slot. */
  rail?: ReactNode;
  list?: ReactNode;
  chat?: ReactNode;
}

/** Hands the kit's alert the API client's alerts. */
export function subscribeApiAlerts(observer: ApiAlertObserver): () => void {
  apiAlertBus.subscribe((payload: ApiAlertPayload) => observer(payload));
  return () => apiAlertBus.unsubscribe();
}

export async function signOutAndReload(reload: () => void = () => window.location.reload()): Promise<void> {
  try {
    await signOutOfServer();
  } catch {
    /* the session is cleared either way */
  } finally {
    reload();
  }
}

export function DesktopShell({ rail, list, chat }: ShellSlots = {}) {
  useChatInit();
  useLanPresenceCycle();
  const subscribe = useCallback(subscribeApiAlerts, []);
  const initStatus = useAppSelector((state) => state.chatInit.status);
  return (
    <div className="qz-desktop-shell" data-qzchat-target="desktop-shell" data-chat-init-status={initStatus}>
      <div className="qz-desktop-shell__workspace">
        {rail ?? <FallbackRail onSignOut={() => void signOutAndReload()} />}
        {list}
        <main className="qz-desktop-shell__chat">{chat}</main>
      </div>
      <Toaster richColors closeButton />
      <ApiAlert subscribe={subscribe} />
    </div>
  );
}
