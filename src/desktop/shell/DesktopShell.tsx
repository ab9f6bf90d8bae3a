// The signed-in page: starts the page-wide background work and lays out the workspace. Its toasts and API
// alerts are shown by the app root's notices (`AppNotices`), which serve the sign-in page as well.
import type { ReactNode } from 'react';
import { useAppSelector } from '../../store/hooks';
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
  const initStatus = useAppSelector((state) => state.chatInit.status);
  return (
    <div className="qz-desktop-shell" data-qzchat-target="desktop-shell" data-chat-init-status={initStatus}>
      <div className="qz-desktop-shell__workspace">
        {rail ?? <FallbackRail onSignOut={() => void signOutAndReload()} />}
        {list}
        <main className="qz-desktop-shell__chat">{chat}</main>
      </div>
    </div>
  );
}
