// The mute and ban dialog: an optional time limit in seconds and an optional reason. A ban without a limit asks
// first; a refusal keeps the dialog open.
import { useState } from 'react';
import { sessionParticipantBan, sessionParticipantMute } from '../../../api/groupApi';
import { Button, DialogShell, QzInput, qzLiteModal, toast } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { QUIET } from '../groupRefresh';
import { parseTtl, restrictBody } from './participantsModel';
import { MEMBERS_TEXTS as T } from './texts';

export interface RestrictTarget {
  kind: 'mute' | 'ban';
  identity: number;
  name: string;
}

interface Props {
  target: RestrictTarget;
  sessionId: string;
  onClose: () => void;
  onDone: (answer: unknown) => void;
}

export function RestrictDialog({ target, sessionId, onClose, onDone }: Props) {
  const [ttl, setTtl] = useState('');
  const [reason, setReason] = useState('');
  const [error, setError] = useState('');
  const [busy, setBusy] = useState(false);
  const ban = target.kind === 'ban';

  const apply = async () => {
    const parsed = parseTtl(ttl);
    if (!parsed.ok) {
      setError(T.ttlInvalid);
      return;
    }
    setError('');
    if (ban && parsed.ttl === undefined) {
      const sure = await qzLiteModal.confirm({
        title: T.foreverBanQuestion,
        successText: T.banConfirm,
        cancelText: T.cancel,
      });
      if (!sure) return;
    }
    setBusy(true);
    const body = restrictBody(sessionId, target.identity, parsed.ttl, reason);
    try {
      const answer = await (ban ? sessionParticipantBan : sessionParticipantMute)(body, QUIET);
      toast.success(ban ? T.banDone : T.muteDone);
      onDone(answer);
      onClose();
    } catch (failure) {
      toast.error(failureText(failure, ban ? T.banFailed : T.muteFailed));
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogShell
      open
      title={ban ? T.banTitle : T.muteTitle}
      onOpenChange={(open) => (open ? undefined : onClose())}
      closeDisabled={busy}
      panelClassName="qz-sidebar-dialog"
      footer={
        <>
          <Button type="button" variant="ghost" onClick={onClose} disabled={busy}>
            {T.cancel}
          </Button>
          <Button type="submit" form="qz-restrict-form" disabled={busy}>
            {T.apply}
          </Button>
        </>
      }
    >
      <form
        id="qz-restrict-form"
        className="qz-sidebar-dialog__form"
        onSubmit={(event) => {
          event.preventDefault();
          void apply();
        }}
      >
        <p className="qz-sidebar-dialog__lead">{target.name}</p>
        <QzInput
          label={T.ttl}
          placeholder={T.ttlPlaceholder}
          inputMode="numeric"
          value={ttl}
          onChange={(event) => setTtl(event.currentTarget.value)}
          aria-invalid={error ? true : undefined}
          description={error || undefined}
          wrapperClassName={error ? 'qz-sidebar-dialog__field--error' : undefined}
          disabled={busy}
        />
        <QzInput
          label={T.reason}
          placeholder={T.reasonPlaceholder}
          value={reason}
          onChange={(event) => setReason(event.currentTarget.value)}
          disabled={busy}
        />
      </form>
    </DialogShell>
  );
}
