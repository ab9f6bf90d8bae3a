// The failed auth check: what went wrong in the user's words, the retry, and, when the address itself is the
// likely cause, the offer to change the address or remove the profile (asked first: it drops the saved session).
import { RefreshCw, ServerOff, WifiOff } from 'lucide-react';
import { useState } from 'react';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { PROFILE_TEXTS } from '../../platform/texts';
import { Button } from '../../tolvane/ui/buttons';
import { useConfirmDialog } from '../../tolvane/ui/confirm';
import { deleteProfile } from '../profiles/actions';
import { requestAddressChange, requestProfileManager } from '../profiles/flag';
import { serverProblemHint, serverProblemText, type ServerProblem } from '../profiles/serverProblem';
import { SHELL_TEXTS } from './texts';

export interface CheckFailedCardProps {
  error: string | null;
  problem: ServerProblem | null;
  onRetry: () => void;
}

export function CheckFailedCard({ error, problem, onRetry }: CheckFailedCardProps) {
  const { confirm, dialog } = useConfirmDialog();
  const [actionError, setActionError] = useState<string | null>(null);
  const profileId = getChatRuntime().profileId;

  const changeAddress = () => {
    if (profileId) requestAddressChange(profileId);
    requestProfileManager();
  };

  const remove = async () => {
    if (!profileId || !problem) return;
    const agreed = await confirm({
      title: PROFILE_TEXTS.deleteConfirmTitle.replace('{name}', problem.address),
      description: PROFILE_TEXTS.deleteConfirmText,
      tone: 'danger',
      confirmLabel: PROFILE_TEXTS.deleteConfirm,
      cancelLabel: PROFILE_TEXTS.insecureCancel,
    });
    if (!agreed) return;
    setActionError(null);
    try {
      await deleteProfile(profileId);
    } catch {
      setActionError(PROFILE_TEXTS.deleteFailed);
      return;
    }
    requestProfileManager();
  };

  const Icon = problem?.kind === 'notServer' ? ServerOff : WifiOff;
  return (
    <div className="qz-auth-root__card qz-auth-root__card--error" data-server-problem={problem?.kind}>
      <Icon size={32} aria-hidden="true" />
      <h2 className="qz-auth-root__title">{SHELL_TEXTS.checkFailed}</h2>
      <p className="qz-auth-root__text qz-auth-root__text--main">
        {problem ? serverProblemText(problem) : error || SHELL_TEXTS.checkFailedFallback}
      </p>
      {problem ? <p className="qz-auth-root__text">{serverProblemHint(problem)}</p> : null}
      {problem?.kind !== 'notServer' ? <p className="qz-auth-root__text">{SHELL_TEXTS.autoRetry}</p> : null}
      <div className="qz-auth-root__actions">
        <Button type="button" variant="outline" onClick={onRetry}>
          <RefreshCw size={16} aria-hidden="true" />
          {SHELL_TEXTS.retry}
        </Button>
        {problem && profileId ? (
          <>
            <Button type="button" variant="secondary" onClick={changeAddress}>
              {PROFILE_TEXTS.changeAddress}
            </Button>
            <Button type="button" variant="ghost" className="qz-auth-root__danger" onClick={() => void remove()}>
              {PROFILE_TEXTS.deleteProfileTitle}
            </Button>
          </>
        ) : null}
      </div>
      {actionError ? (
        <p className="qz-auth-root__action-error" role="alert">
          {actionError}
        </p>
      ) : null}
      {dialog}
    </div>
  );
}
