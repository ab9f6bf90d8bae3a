// The dialog that hands the group's ownership to another member, choosing the old owner's new role.
import { useState } from 'react';
import type { GroupParticipant } from '../../../api/decoders/groupMembers';
import { sessionOwnershipTransfer } from '../../../api/groupApi';
import { Button, cn, DialogShell, qzLiteModal, toast } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { QUIET } from '../groupRefresh';
import { chatRoleLabelOf, memberNameOf, ownerCandidatesOf } from './participantsModel';
import { MEMBERS_TEXTS as T } from './texts';

interface Props {
  sessionId: string;
  members: readonly GroupParticipant[];
  onClose: () => void;
  onDone: (answer: unknown) => void;
}

export function OwnershipDialog({ sessionId, members, onClose, onDone }: Props) {
  const candidates = ownerCandidatesOf(members);
  const [chosen, setChosen] = useState<number | null>(null);
  const [oldRole, setOldRole] = useState<'admin' | 'member'>('admin');
  const [busy, setBusy] = useState(false);
  const target = candidates.find((member) => member.identityId === chosen) ?? null;

  const apply = async () => {
    if (!target || target.identityId === null) return;
    const sure = await qzLiteModal.confirm({
      title: T.transferQuestion(memberNameOf(target)),
      successText: T.transferConfirm,
      cancelText: T.cancel,
    });
    if (!sure) return;
    setBusy(true);
    try {
      const answer = await sessionOwnershipTransfer(
        { session_id: sessionId, old_owner_role: oldRole, new_owner_identity_id: target.identityId },
        QUIET,
      );
      toast.success(T.transferDone);
      onDone(answer);
      onClose();
    } catch (failure) {
      toast.error(failureText(failure, T.transferFailed));
    } finally {
      setBusy(false);
    }
  };

  return (
    <DialogShell
      open
      title={T.transferTitle}
      onOpenChange={(open) => (open ? undefined : onClose())}
      closeDisabled={busy}
      panelClassName="qz-sidebar-dialog"
      footer={
        <>
          <Button type="button" variant="ghost" onClick={onClose} disabled={busy}>
            {T.cancel}
          </Button>
          <Button type="button" onClick={() => void apply()} disabled={busy || !target}>
            {T.transferConfirm}
          </Button>
        </>
      }
    >
      <div className="qz-sidebar-dialog__form">
        <fieldset className="qz-sidebar-choice">
          <legend className="qz-sidebar-dialog__section">{T.newOwner}</legend>
          {candidates.length ? (
            candidates.map((member) => (
              <label
                key={member.identityId}
                className={cn('qz-sidebar-choice__item', chosen === member.identityId && 'qz-sidebar-choice__item--on')}
              >
                <input
                  type="radio"
                  name="qz-new-owner"
                  checked={chosen === member.identityId}
                  onChange={() => setChosen(member.identityId)}
                  disabled={busy}
                />
                <span className="qz-sidebar-choice__name">{memberNameOf(member)}</span>
                {chatRoleLabelOf(member.acl_role_code) ? (
                  <span className="qz-sidebar-choice__note">{chatRoleLabelOf(member.acl_role_code)}</span>
                ) : null}
              </label>
            ))
          ) : (
            <p className="qz-sidebar-card__hint">{T.noCandidates}</p>
          )}
        </fieldset>
        <fieldset className="qz-sidebar-choice">
          <legend className="qz-sidebar-dialog__section">{T.oldOwnerRole}</legend>
          <div className="qz-sidebar-choice__row">
            {T.oldOwnerRoles.map(([value, label]) => (
              <label
                key={value}
                className={cn('qz-sidebar-choice__item', oldRole === value && 'qz-sidebar-choice__item--on')}
              >
                <input
                  type="radio"
                  name="qz-old-owner-role"
                  checked={oldRole === value}
                  onChange={() => setOldRole(value)}
                  disabled={busy}
                />
                <span className="qz-sidebar-choice__name">{label}</span>
              </label>
            ))}
          </div>
        </fieldset>
      </div>
    </DialogShell>
  );
}
