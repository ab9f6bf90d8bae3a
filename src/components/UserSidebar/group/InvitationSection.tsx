// The group tab's invitation block: the public link by name and the invitation link with expiry and use limit.
// Both are built on the shareable origin.
import { AtSign, Copy, Link2, RefreshCw } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { inviteLinkOf, publicNameOf } from '../../../api/decoders/groupSettings';
import { groupApi } from '../../../api/groupApi';
import { copyTextToClipboard } from '../../../desktop/files/actions';
import { getLocationOrigin } from '../../../platform/runtime/chatRuntime';
import type { AppDispatch } from '../../../store';
import { getChat } from '../../../store/chatSlice';
import { Button, Checkbox, cn, Input, qzLiteModal, toast } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { emitListRefresh, QUIET } from '../groupRefresh';
import {
  builtPublicLink,
  expiryLabelOf,
  INVITE_TAG_TEXTS,
  inviteCreateBody,
  inviteShareUrl,
  inviteTagOf,
  isValidPublicName,
  limitLabelOf,
  normalizePublicName,
} from './groupModel';
import { GROUP_TEXTS as T } from './texts';
import { inviteFailureUnsupported, useInviteLink, usePublicName } from './useGroupSettings';

interface Props {
  sessionId: string;
  canManage: boolean;
  dispatch: AppDispatch;
  /** An invitation or public-name action is running (the head's refresh waits). */
  onBusy: (busy: boolean) => void;
}

export function Disclosure({
  icon,
  title,
  subtitle,
  tag,
  tagTone,
  children,
}: {
  icon: ReactNode;
  title: string;
  subtitle: string;
  tag?: string;
  tagTone?: 'on' | 'off' | 'warn';
  children: ReactNode;
}) {
  return (
    <details className="qz-sidebar-disclosure">
      <summary className="qz-sidebar-disclosure__summary">
        <span className="qz-sidebar-disclosure__icon" aria-hidden="true">
          {icon}
        </span>
        <span className="qz-sidebar-disclosure__text">
          <span className="qz-sidebar-disclosure__title">{title}</span>
          <span className="qz-sidebar-disclosure__subtitle">{subtitle}</span>
        </span>
        {tag ? <span className={cn('qz-sidebar-badge', tagTone && `qz-sidebar-badge--${tagTone}`)}>{tag}</span> : null}
      </summary>
      <div className="qz-sidebar-disclosure__body">{children}</div>
    </details>
  );
}

async function copyLink(text: string, emptyText: string): Promise<void> {
  if (!text) {
    toast.error(emptyText);
    return;
  }
  if (await copyTextToClipboard(text)) toast.success(T.linkCopied);
  else toast.error(T.copyFailed);
}

function PublicLink({ sessionId, canManage, dispatch, onBusy }: Props) {
  const state = usePublicName(sessionId);
  const [field, setField] = useState('');
  const [join, setJoin] = useState(false);
  const saved = state.record?.public_name ?? '';
  useEffect(() => {
    setField(saved ? `@${normalizePublicName(saved)}` : '');
    setJoin(state.record?.public_join_enabled ?? false);
  }, [saved, state.record]);
  const name = normalizePublicName(saved);
  const link = state.record?.public_url || builtPublicLink(getLocationOrigin(), name);
  const disabled = !canManage || state.busy;

  const save = async () => {
    if (!canManage) return toast.error(T.noRight);
    const normalized = normalizePublicName(field);
    if (!isValidPublicName(normalized)) return toast.error(T.publicInvalid);
    state.setBusy(true);
    onBusy(true);
    try {
      const answer = await groupApi.sessionPublicNameSet(
        { session_id: sessionId, public_name: normalized || null, public_join_enabled: join ? 1 : 0 },
        QUIET,
      );
      // An answer that carries no record confirms what was sent.
      const adopted = publicNameOf(answer);
      const record =
        adopted.public_name || adopted.public_url
          ? adopted
          : { public_name: normalized, public_join_enabled: join, public_url: '' };
      state.setRecord(record);
      toast.success(record.public_name ? T.publicSaved : T.publicRemoved);
      emitListRefresh();
      void dispatch(getChat({ session_id: sessionId, soft: true }));
    } catch (failure) {
      toast.error(failureText(failure, T.publicSetFailed));
    } finally {
      state.setBusy(false);
      onBusy(false);
    }
  };

  const tag = state.unsupported ? T.tagUnavailable : name ? T.tagActive : T.tagNone;
  return (
    <Disclosure
      icon={<AtSign size={16} />}
      title={T.publicLink}
      subtitle={state.unsupported ? T.unsupported : name ? `@${name}` : T.notSet}
      tag={tag}
      tagTone={state.unsupported ? 'off' : name ? 'on' : undefined}
    >
      {state.unsupported ? (
        <p className="qz-sidebar-card__hint">{T.publicUnsupported}</p>
      ) : (
        <form
          className="qz-sidebar-dialog__form"
          onSubmit={(event) => {
            event.preventDefault();
            void save();
          }}
        >
          <div className="qz-sidebar-inline">
            <Input
              aria-label={T.publicName}
              placeholder={T.publicPlaceholder}
              value={field}
              onChange={(event) => setField(event.currentTarget.value)}
              disabled={disabled}
            />
            <Button type="submit" size="sm" disabled={disabled}>
              {T.save}
            </Button>
          </div>
          <Checkbox
            className="qz-sidebar-check"
            label={T.allowJoin}
            checked={join}
            onChange={(event) => setJoin(event.currentTarget.checked)}
            disabled={disabled}
          />
          <Input
            readOnly
            className="qz-sidebar-field"
            aria-label={T.publicUrl}
            placeholder={T.publicUrlPlaceholder}
            value={name ? link : ''}
          />
          <div className="qz-sidebar-inline">
            <Button
              type="button"
              size="sm"
              variant="outline"
              disabled={!name}
              onClick={() => void copyLink(link, T.noPublicLink)}
            >
              <Copy size={14} aria-hidden="true" />
              {T.copy}
            </Button>
            <Button type="button" size="sm" variant="ghost" disabled={state.busy} onClick={state.reload}>
              <RefreshCw size={14} aria-hidden="true" />
              {T.refresh}
            </Button>
          </div>
          <p className="qz-sidebar-card__hint">{canManage ? T.publicHint : T.publicHintNoRight}</p>
        </form>
      )}
    </Disclosure>
  );
}

/** The expiry and use-limit choices of a new invitation. */
function InviteOptions({
  ttl,
  max,
  disabled,
  onTtl,
  onMax,
}: {
  ttl: number;
  max: number;
  disabled: boolean;
  onTtl: (value: number) => void;
  onMax: (value: number) => void;
}) {
  const choice = (
    label: string,
    value: number,
    choices: readonly (readonly [string, number])[],
    set: (v: number) => void,
  ) => (
    <label className="qz-sidebar-select">
      <span>{label}</span>
      <select value={value} onChange={(event) => set(Number(event.currentTarget.value))} disabled={disabled}>
        {choices.map(([text, option]) => (
          <option key={option} value={option}>
            {text}
          </option>
        ))}
      </select>
    </label>
  );
  return (
    <div className="qz-sidebar-inline">
      {choice(T.expiryLabel, ttl, T.expiryChoices, onTtl)}
      {choice(T.limitLabel, max, T.limitChoices, onMax)}
    </div>
  );
}

function InviteLink({ sessionId, canManage, onBusy }: Props) {
  const invite = useInviteLink(sessionId);
  const [ttl, setTtl] = useState(0);
  const [max, setMax] = useState(0);
  useEffect(() => {
    setTtl(0);
    setMax(0);
  }, [sessionId]);
  const record = invite.record;
  const share = record ? inviteShareUrl(record, getLocationOrigin()) : '';
  const tag = inviteTagOf(record);
  const disabled = !canManage || invite.busy;

  const run = async (step: () => Promise<void>) => {
    invite.setBusy(true);
    onBusy(true);
    try {
      await step();
    } finally {
      invite.setBusy(false);
      onBusy(false);
    }
  };

  const create = () =>
    run(async () => {
      if (!canManage) return void toast.error(T.noInviteRight);
      try {
        const answer = await groupApi.sessionInviteLinkCreate(inviteCreateBody(sessionId, ttl, max), QUIET);
        invite.setRecord(inviteLinkOf(answer));
        toast.success(T.inviteCreated);
      } catch (failure) {
        if (inviteFailureUnsupported(failure)) {
          invite.setUnsupported(true);
          toast.error(T.inviteUnsupportedToast);
        } else toast.error(failureText(failure, T.inviteCreateFailed));
      }
    });

  const revoke = async () => {
    if (!canManage) return toast.error(T.noInviteRight);
    const sure = await qzLiteModal.confirm({
      title: T.revokeQuestion,
      successText: T.revokeConfirm,
      cancelText: T.cancel,
    });
    if (!sure) return;
    await run(async () => {
      try {
        await groupApi.sessionInviteLinkRevoke({ session_id: sessionId }, QUIET);
        toast.success(T.revoked);
      } catch (failure) {
        toast.error(failureText(failure, T.revokeFailed));
        return;
      }
    });
    invite.reload();
  };

  const subtitle = invite.unsupported ? T.inviteUnsupportedSubtitle : record?.url ? T.inviteActive : T.inviteNone;
  return (
    <Disclosure
      icon={<Link2 size={16} />}
      title={T.inviteLink}
      subtitle={subtitle}
      tag={invite.unsupported ? T.tagUnavailable : INVITE_TAG_TEXTS[tag]}
      tagTone={invite.unsupported ? 'off' : tag === 'active' ? 'on' : tag === 'none' ? undefined : 'warn'}
    >
      {invite.unsupported ? (
        <p className="qz-sidebar-card__hint">{T.inviteUnsupported}</p>
      ) : (
        <div className="qz-sidebar-dialog__form">
          <Input
            readOnly
            className="qz-sidebar-field"
            aria-label={T.inviteUrl}
            placeholder={T.inviteUrlPlaceholder}
            value={share}
          />
          <div className="qz-sidebar-inline">
            <Button
              type="button"
              size="sm"
              variant="outline"
              disabled={!record?.url}
              onClick={() => void copyLink(share || record?.url || '', T.tagNoLink)}
            >
              <Copy size={14} aria-hidden="true" />
              {T.copy}
            </Button>
            <Button type="button" size="sm" variant="ghost" disabled={invite.busy} onClick={invite.reload}>
              <RefreshCw size={14} aria-hidden="true" />
              {T.refresh}
            </Button>
          </div>
          {record ? (
            <div className="qz-sidebar-pills">
              <span className="qz-sidebar-pill">
                {record.expires_at ? T.expires(record.expires_at) : T.neverExpires}
              </span>
              <span className="qz-sidebar-pill">{record.max_uses ? T.limit(record.max_uses) : T.noLimit}</span>
              {record.uses_count !== null ? (
                <span className="qz-sidebar-pill">{`${T.used}${record.uses_count}`}</span>
              ) : null}
            </div>
          ) : null}
          <InviteOptions ttl={ttl} max={max} disabled={disabled} onTtl={setTtl} onMax={setMax} />
          <div className="qz-sidebar-inline">
            <Button
              type="button"
              size="sm"
              disabled={disabled}
              title={T.createInviteTitle(expiryLabelOf(ttl), limitLabelOf(max))}
              onClick={() => void create()}
            >
              {T.createInvite}
            </Button>
            <Button
              type="button"
              size="sm"
              variant="outline"
              disabled={disabled || !record?.url}
              onClick={() => void revoke()}
            >
              {T.revoke}
            </Button>
          </div>
          {!canManage ? <p className="qz-sidebar-card__hint">{T.inviteHintNoRight}</p> : null}
        </div>
      )}
    </Disclosure>
  );
}

export function InvitationSection(props: Props) {
  return (
    <section className="qz-sidebar-card" aria-labelledby="qz-invitation-title">
      <h3 id="qz-invitation-title" className="qz-sidebar-card__title">
        {T.invitation}
      </h3>
      <PublicLink {...props} />
      <InviteLink {...props} />
    </section>
  );
}
