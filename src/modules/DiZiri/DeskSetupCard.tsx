// The first set-up: one button that enables the desk with the usual settings, and the plan of what it sets.
import { ChevronDown, ChevronRight } from 'lucide-react';
import { useEffect, useState } from 'react';
import { deskSetupResultOf, deskSetupStatusOf, type DeskSetupStatus } from '../../api/decoders/desk';
import { resolveBackendUrl } from '../../api/groupApi';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { Button, PlainButton } from '../../tolvane/ui';
import { useDeskApi } from './DeskApiContext';
import { isDeskError } from './deskErrors';
import { setupAssigneeOf, setupBodyOf, setupOutcomeOf, setupPlanOf } from './deskSetupPlan';
import { DESK_TEXTS as T } from './deskTexts';
import { errorText } from './useDeskData';

/** A server-relative page on the backend's web origin; anything else (absolute, host-relative) gives ''. */
function backendPageUrl(page: string): string {
  if (!page.startsWith('/') || page.startsWith('//') || page.startsWith('/\\')) return '';
  return resolveBackendUrl(page);
}

interface Props {
  draftPending: boolean;
  /** Called once the desk is enabled, with the text to show; loads init again. */
  onEnabled: (text: string) => void;
}

export function DeskSetupCard({ draftPending, onEnabled }: Props) {
  const api = useDeskApi();
  const [status, setStatus] = useState<DeskSetupStatus | null>(null);
  const [error, setError] = useState('');
  const [working, setWorking] = useState(false);
  const [planOpen, setPlanOpen] = useState(false);

  useEffect(() => {
    let alive = true;
    api.setupStatus().then(
      (payload) => alive && setStatus(deskSetupStatusOf(payload)),
      (failure: unknown) => alive && setError(errorText(failure, T.setupLoadFailed)),
    );
    return () => {
      alive = false;
    };
  }, [api]);

  const ready = !!status?.me && !!setupAssigneeOf(status);
  const apply = async () => {
    if (!status || !ready) return;
    setWorking(true);
    setError('');
    try {
      const outcome = setupOutcomeOf(deskSetupResultOf(await api.setupApply(setupBodyOf(status))));
      if (outcome.enabled) onEnabled(outcome.text);
      else setError(outcome.text);
    } catch (failure) {
      setError(isDeskError(failure) ? failure.message : T.setupFailed);
    } finally {
      setWorking(false);
    }
  };

  const page = backendPageUrl(status?.page ?? '');
  return (
    <section className="qz-desk-setup" aria-label={T.setupTitle}>
      <h3 className="qz-desk-form__title">{T.setupTitle}</h3>
      <p className="qz-desk-muted">{T.setupLead}</p>
      {error ? (
        <p className="qz-desk-notice qz-desk-notice--error" role="alert">
          {error}
        </p>
      ) : null}
      <Button size="sm" disabled={!ready || working} onClick={() => void apply()}>
        {working ? T.setupEnabling : draftPending ? T.setupEnableAndCreate : T.setupEnable}
      </Button>
      <PlainButton className="qz-desk-toggle" aria-expanded={planOpen} onClick={() => setPlanOpen(!planOpen)}>
        {planOpen ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        {T.setupPlan}
      </PlainButton>
      {planOpen ? (
        status ? (
          <ul className="qz-desk-plan">
            {setupPlanOf(status).map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        ) : (
          <p className="qz-desk-muted">{T.loading}</p>
        )
      ) : null}
      {page ? (
        <PlainButton className="qz-desk-link" onClick={() => openSafeLink(page, { schemes: WEB_LINK_SCHEMES })}>
          {T.setupMore}
        </PlainButton>
      ) : null}
    </section>
  );
}
