// Root of the chat application: the sign-in page until the backend knows the user, then the desktop shell.
import './DesktopApp.css';
import { AppNotices } from '../../desktop/shell/AppNotices';
import { AuthRoot } from '../../desktop/shell/AuthRoot';
import { DesktopShell } from '../../desktop/shell/DesktopShell';
import { useCurrentUserCheck } from '../../desktop/shell/useCurrentUserCheck';
import { getChatRuntime, whenSessionMirrorSettled } from '../../platform/runtime/chatRuntime';
import { installScriptPolicy } from '../../desktop/shell/scriptPolicy';

export default function DesktopApp() {
  installScriptPolicy(getChatRuntime().apiBaseUrl);
  const { status, error, refresh } = useCurrentUserCheck();
  return (
    <div className="qz-desktop-app" data-qzchat-target="desktop-app">
      {status === 'authenticated' ? (
        <DesktopShell />
      ) : (
        <AuthRoot
          status={status}
          error={error}
          onRetry={() => void refresh()}
          onAuthenticated={async () => {
            await refresh();
            await whenSessionMirrorSettled();
            window.location.reload();
          }}
        />
      )}
      <AppNotices />
    </div>
  );
}
