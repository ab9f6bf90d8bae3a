// The signed-out page: the reduced rail beside the sign-in widget, or the check's progress or failure.
import { Loader2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { AuthWidget } from '../../auth/AuthWidget';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { desktopAuthApi } from './desktopAuthApi';
import { DesktopRail } from '../rail';
import { requestProfileManager } from '../profiles/flag';
import type { ServerProblem } from '../profiles/serverProblem';
import { CheckFailedCard } from './CheckFailedCard';
import { storeSessionFromAnswer } from './session';
import { SHELL_TEXTS } from './texts';
import type { AuthCheckStatus } from './useCurrentUserCheck';
import './shell.css';

export interface AuthRootProps {
  status: AuthCheckStatus;
  error: string | null;
  /** The address as the likely cause of a failed check (see `useCurrentUserCheck`). */
  problem?: ServerProblem | null;
  onRetry: () => void;
  onAuthenticated: (result: unknown) => Promise<void> | void;
  /** Replaces the reduced desktop rail (profile card with "Сменить сервер", update button). */
  rail?: ReactNode;
}

export function AuthWorkspace({
  status,
  error,
  problem = null,
  onRetry,
  onAuthenticated,
}: Omit<AuthRootProps, 'rail'>) {
  const [formError, setFormError] = useState<string | undefined>(undefined);
  const [api] = useState(() => desktopAuthApi(getChatRuntime().apiBaseUrl));

  if (status === 'checking') {
    return (
      <div className="qz-auth-root__card" role="status" aria-label={SHELL_TEXTS.loading} aria-live="polite">
        <Loader2 className="qz-auth-root__spinner" size={24} aria-hidden="true" />
      </div>
    );
  }
  if (status === 'failed') return <CheckFailedCard error={error} problem={problem} onRetry={onRetry} />;
  const apiBase = getChatRuntime().apiBaseUrl;
  return (
    <AuthWidget
      open
      standalone
      suppressRedirect
      forceReauth
      api={api}
      apiBase={apiBase}
      initialError={formError}
      onSuccess={async (result) => {
        // Cleared first, so that the same text again still reaches the form as a new error.
        setFormError(undefined);
        const stored = await storeSessionFromAnswer(result, undefined, true);
        if (!stored) {
          setFormError(SHELL_TEXTS.noToken);
          return;
        }
        setFormError(undefined);
        await onAuthenticated(result);
      }}
    />
  );
}

export function AuthRoot({ rail, ...props }: AuthRootProps) {
  return (
    <div className="qz-auth-root" data-qzchat-target="desktop-auth">
      {rail ?? (
        <DesktopRail
          activeViewMode="chats"
          canUseStaffSections={false}
          showPrimaryNavigation={false}
          onOpenProfileManager={requestProfileManager}
        />
      )}
      <div className="qz-auth-root__workspace">
        <AuthWorkspace {...props} />
      </div>
    </div>
  );
}
