// The public group dialog: looks a group up by its public name and opens or joins it.
import { Link2 } from 'lucide-react';
import { Button, DialogShell, IconButton, Input, Label, toast } from '../../tolvane/ui';
import { publicGroupLink } from './inviteModel';
import { PUBLIC_TEXTS as T } from './texts';
import { usePublicGroupDialog } from './usePublicGroupDialog';
import './invites.css';

async function copyLink(name: string) {
  try {
    await navigator.clipboard.writeText(publicGroupLink(name));
    toast.success(T.linkCopied);
  } catch {
    toast.error(T.copyFailed);
  }
}

export function PublicGroupDialog() {
  const dialog = usePublicGroupDialog();
  const { info } = dialog;
  const member = info?.flags.already_member === true;
  const blockedTitle = info?.flags.auth_required
    ? T.needSignIn
    : info?.flags.join_disabled
      ? T.joinDisabled
      : undefined;
  const disabled =
    dialog.joining ||
    dialog.loading ||
    !dialog.name ||
    (!member && (blockedTitle !== undefined || !info?.flags.can_join));
  let line: string = T.enterName;
  if (dialog.loading) line = T.loading;
  else if (dialog.message) line = dialog.message;
  else if (info) line = T.confirm;
  const members = info && info.membersCount !== null ? T.members(info.membersCount) : T.group;
  return (
    <DialogShell
      open={dialog.open}
      title={T.title}
      onOpenChange={(open) => (open ? undefined : dialog.close())}
      closeDisabled={dialog.joining}
      panelClassName="qz-invite"
      footer={
        <>
          <Button type="button" variant="ghost" onClick={dialog.close} disabled={dialog.joining}>
            {T.close}
          </Button>
          <Button type="button" onClick={dialog.primary} disabled={disabled} title={member ? undefined : blockedTitle}>
            {dialog.joining ? T.wait : member ? T.open : T.join}
          </Button>
        </>
      }
    >
      <div className="qz-invite__body" data-qzchat-public-group-dialog="true">
        <div className="qz-invite__group">
          <strong className="qz-invite__name">{info?.name || T.group}</strong>
          <span className="qz-invite__muted">
            {members}
            {member ? T.memberSuffix : ''}
            {info?.flags.join_disabled ? T.disabledSuffix : ''}
          </span>
          <span className="qz-invite__muted">
            <span data-qzchat-public-name="true">{dialog.name ? `@${dialog.name}` : '—'}</span> · {T.byName}
          </span>
        </div>
        <p className="qz-invite__message" role="status">
          {line}
        </p>
        {info?.flags.auth_required ? <p className="qz-invite__note">{T.authNote}</p> : null}
        <Label htmlFor="qz-public-group-name">{T.nameField}</Label>
        <div className="qz-invite__field">
          <Input
            id="qz-public-group-name"
            value={dialog.name ? `@${dialog.field.replace(/^\s*@+/, '')}` : dialog.field}
            placeholder={T.namePlaceholder}
            onChange={(event) => dialog.setField(event.target.value)}
          />
          <IconButton
            title={T.copyLink}
            aria-label={T.copyLink}
            disabled={!dialog.name}
            onClick={() => void copyLink(dialog.name)}
          >
            <Link2 size={16} aria-hidden="true" />
          </IconButton>
          <Button
            type="button"
            variant="secondary"
            title={T.checkTitle}
            onClick={dialog.check}
            disabled={dialog.loading}
          >
            {T.check}
          </Button>
        </div>
        <p className="qz-invite__muted">{T.help}</p>
      </div>
    </DialogShell>
  );
}
