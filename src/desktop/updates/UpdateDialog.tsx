// The update dialog: what is offered, the download's progress and the outcome. While the update downloads or
// installs it cannot be closed.
import { DialogShell, ToneButton } from '../../tolvane/ui';
import { UPDATE_TEXTS } from './texts';
import type { UpdateSnapshot } from './updateController';
import './updates.css';

export interface UpdateDialogProps {
  open: boolean;
  snapshot: UpdateSnapshot;
  onClose?: () => void;
  onInstall?: () => void;
}

function installLabel(phase: UpdateSnapshot['phase']): string {
  if (phase === 'error') return UPDATE_TEXTS.retry;
  if (phase === 'downloading') return UPDATE_TEXTS.downloadingButton;
  if (phase === 'installing') return UPDATE_TEXTS.installingButton;
  return UPDATE_TEXTS.install;
}

export function downloadStatus(percent: number | null): string {
  return percent === null ? UPDATE_TEXTS.downloading : `${UPDATE_TEXTS.downloadingPercent}${percent}%`;
}

export function UpdateDialog({ open, snapshot, onClose, onInstall }: UpdateDialogProps) {
  const { info, phase, progressPercent, errorMessage } = snapshot;
  const busy = phase === 'downloading' || phase === 'installing';
  return (
    <DialogShell
      open={open && info !== null}
      ariaLabel={UPDATE_TEXTS.dialogLabel}
      title={UPDATE_TEXTS.title}
      zIndex={2147483000}
      closeOnOverlayClick={!busy}
      closeOnEscape={!busy}
      closeDisabled={busy}
      onOpenChange={(next) => {
        if (!next) onClose?.();
      }}
      panelClassName="qz-update-dialog"
      footer={
        <ToneButton tone="accent" disabled={busy} onClick={() => onInstall?.()}>
          {installLabel(phase)}
        </ToneButton>
      }
    >
      {info ? (
        <div className="qz-update-dialog__body">
          <p className="qz-update-dialog__version">
            {UPDATE_TEXTS.product}
            {info.currentVersion ? (
              <>
                <span className="qz-update-dialog__current">{info.currentVersion}</span>
                {' → '}
              </>
            ) : null}
            <strong>{info.version}</strong>
          </p>
          {info.notes ? (
            <section className="qz-update-dialog__notes" aria-label={UPDATE_TEXTS.notes}>
              <h3>{UPDATE_TEXTS.notes}</h3>
              <p>{info.notes}</p>
            </section>
          ) : null}
          <div className="qz-update-dialog__status" role="status" aria-live="polite">
            {phase === 'downloading' ? (
              <>
                <p>{downloadStatus(progressPercent)}</p>
                <div
                  className="qz-update-dialog__progress"
                  role="progressbar"
                  aria-valuemin={0}
                  aria-valuemax={100}
                  aria-valuenow={progressPercent ?? undefined}
                  data-indeterminate={progressPercent === null ? '' : undefined}
                >
                  <span
                    className="qz-update-dialog__progress-fill"
                    style={progressPercent === null ? undefined : { width: `${progressPercent}%` }}
                  />
                </div>
              </>
            ) : null}
            {phase === 'installing' ? <p>{UPDATE_TEXTS.installing}</p> : null}
          </div>
          {errorMessage ? (
            <p className="qz-update-dialog__error" role="alert">
              {errorMessage}
            </p>
          ) : null}
        </div>
      ) : null}
    </DialogShell>
  );
}
