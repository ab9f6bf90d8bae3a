// The group invitation dialog: checks an invite token and joins (or opens) the group it belongs to.
import { Copy } from 'lucide-react';
import { Button, DialogShell, IconButton, Input, Label, toast } from '../../tolvane/ui';
import { inviteStatusOf } from './inviteModel';
import { INVITE_TEXTS as T } from './texts';
import { useInviteDialog } from './useInviteDialog';
import './invites.css';

async function copyText(value: string, done: string, failed: string) {
  try {
    await navigator.clipboard.writeText(value);
    toast.success(done);
  } catch {
    toast.error(failed);
  }
}

export function GroupInviteDialog() {
  const dialog = useInviteDialog();
  const { info } = dialog;
  const button = info?.flags.already_member ? T.open : info?.flags.auth_required ? T.joinAfterSignIn : T.join;
  const status = info ? inviteStatusOf(info) : null;
  const left = info && info.maxUses > 0 ? Math.max(0, info.maxUses - info.usesCount) : 0;
  const disabled = dialog.joining || dialog.checking || !info || !(info.flags.already_member || info.flags.can_join);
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
          <Button type="button" onClick={dialog.primary} disabled={disabled} data-qzchat-invite-primary="true">
            {dialog.joining ? T.wait : button}
          </Button>
        </>
      }
    >
      <div className="qz-invite__body" data-qzchat-invite-dialog="true">
        <div className="qz-invite__group">
          <strong className="qz-invite__name">{info?.name || T.group}</strong>
          <span className="qz-invite__muted">
            {info?.membersCount !== null && info ? T.members(info.membersCount) : T.group}
          </span>
        </div>
        <p className="qz-invite__message" role="status">
          {dialog.checking ? T.checking : dialog.message || T.confirm}
        </p>
        {status ? (
          <p className="qz-invite__status">
            <span>{status.text}</span>
            {status.hint ? <span className="qz-invite__muted"> {status.hint}</span> : null}
          </p>
        ) : null}
        {info?.expiresAt ? <p className="qz-invite__muted">{T.validUntil(info.expiresAt)}</p> : null}
        {info && info.maxUses > 0 ? (
          <p className="qz-invite__muted">{T.uses(info.usesCount, info.maxUses, left)}</p>
        ) : null}
        {info?.flags.auth_required ? <p className="qz-invite__note">{T.authNote(button)}</p> : null}
        <Label htmlFor="qz-invite-token">{T.tokenField}</Label>
        <div className="qz-invite__field">
          <Input
            id="qz-invite-token"
            value={dialog.token}
            placeholder={T.tokenPlaceholder}
            onChange={(event) => dialog.setToken(event.target.value)}
          />
          <IconButton
            title={T.copy}
            aria-label={T.copy}
            onClick={() => void copyText(dialog.token.trim(), T.copied, T.copyFailed)}
          >
            <Copy size={16} aria-hidden="true" />
          </IconButton>
          <Button
            type="button"
            variant="secondary"
            title={T.checkTitle}
            onClick={dialog.check}
            disabled={dialog.checking || !dialog.token.trim()}
          >
            {T.check}
          </Button>
        </div>
      </div>
    </DialogShell>
  );
}
