// The participants tab: the group's header card with its notices, the outside members, the internal participants
// with their actions, and the dialogs to add members, restrict them and hand over ownership.
import { EyeOff, Plus, TriangleAlert, UserRoundCog } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { shallowEqual } from 'react-redux';
import {
  groupCountsOf,
  groupParticipantsOf,
  outsideMembersOf,
  type GroupParticipant,
} from '../../../api/decoders/groupMembers';
import {
  sessionParticipantRemove,
  sessionParticipantRoleSet,
  sessionParticipantUnban,
  sessionParticipantUnmute,
} from '../../../api/groupApi';
import { asRecord } from '../../../lib/object';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import { Button, qzLiteModal, toast } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { QUIET, refreshAfterMemberChange } from '../groupRefresh';
import { AddMemberDialog } from './AddMemberDialog';
import { MemberRow } from './MemberRow';
import { OutsideMembers } from './OutsideMembers';
import { OwnershipDialog } from './OwnershipDialog';
import {
  isMixedGroup,
  memberNameOf,
  memberRightsOf,
  rowMenuOf,
  type MemberAction,
  type RoleCode,
} from './participantsModel';
import { RestrictDialog, type RestrictTarget } from './RestrictDialog';
import { MEMBERS_TEXTS as T } from './texts';

type Dialog = { kind: 'add' } | { kind: 'owner' } | { kind: 'restrict'; target: RestrictTarget } | null;

function Notice({ icon, label, text }: { icon: ReactNode; label: string; text: string }) {
  return (
    <span className="qz-sidebar-notice" title={text}>
      {icon}
      <span>{label}</span>
      <span className="qz-ui-visually-hidden">{`: ${text}`}</span>
    </span>
  );
}

function useMembersState() {
  return useAppSelector(
    (state) => ({
      record: asRecord(state.chat.chatWindow),
      meta: asRecord(state.chat.activeChatMeta),
      chatId: state.chat.chatId,
      me: state.chatAcl.me,
      global: state.chatAcl.global,
      capabilities: state.chatAcl.capabilities,
    }),
    shallowEqual,
  );
}

export function ParticipantsTab({ sessionId }: { sessionId: string }) {
  const dispatch = useAppDispatch();
  const view = useMembersState();
  const [dialog, setDialog] = useState<Dialog>(null);
  const [adding, setAdding] = useState(false);
  const [busy, setBusy] = useState(false);
  const members = groupParticipantsOf(view.record, view.meta);
  const outside = outsideMembersOf(view.record);
  const counts = groupCountsOf(view.meta, view.record);
  const rights = memberRightsOf(view);
  const done = (answer: unknown) =>
    refreshAfterMemberChange({ dispatch, chatId: view.chatId, sessionId, currentMeta: view.meta }, answer);

  const call = async (run: () => Promise<unknown>, success: string, fallback: string) => {
    setBusy(true);
    try {
      const answer = await run();
      toast.success(success);
      done(answer);
    } catch (failure) {
      toast.error(failureText(failure, fallback));
    } finally {
      setBusy(false);
    }
  };

  const onAction = async (member: GroupParticipant, action: MemberAction) => {
    const identity = member.identityId;
    if (identity === null) return;
    const body = { session_id: sessionId, identity_id: identity };
    if (action === 'mute' || action === 'ban') {
      setDialog({ kind: 'restrict', target: { kind: action, identity, name: memberNameOf(member) } });
    } else if (action === 'unmute') {
      await call(() => sessionParticipantUnmute(body, QUIET), T.unmuteDone, T.unmuteFailed);
    } else if (action === 'unban') {
      await call(() => sessionParticipantUnban(body, QUIET), T.unbanDone, T.unbanFailed);
    } else {
      const sure = await qzLiteModal.confirm({
        title: T.removeQuestion(memberNameOf(member)),
        successText: T.removeConfirm,
        cancelText: T.cancel,
      });
      if (sure) await call(() => sessionParticipantRemove(body, QUIET), T.removeDone, T.removeFailed);
    }
  };

  const onRole = (member: GroupParticipant, role: RoleCode) => {
    if (member.identityId === null) return;
    const body = { session_id: sessionId, identity_id: member.identityId, acl_role_code: role };
    void call(() => sessionParticipantRoleSet(body, QUIET), T.roleDone, T.roleFailed);
  };

  const mixed = counts.isGroup && isMixedGroup(members);
  const hidden = counts.membersHidden && !rights.seesEveryone;
  const title = counts.isGroup ? view.meta?.chatName || T.groupTitle : T.title;
  return (
    <div className="qz-sidebar-stack" data-qzchat-target="group-participants">
      <section className="qz-sidebar-card qz-sidebar-card--head">
        <div className="qz-sidebar-card__head">
          <h3 className="qz-sidebar-card__title">{String(title)}</h3>
          <span className="qz-sidebar-card__count" title={T.countTitle(counts.membersCount)}>
            {counts.membersCount}
          </span>
          {counts.isGroup && counts.outsideTotal > 0 ? (
            <span className="qz-sidebar-card__count" title={T.outsideTitle(counts.outsideActive, counts.outsideTotal)}>
              {T.outsideShort(counts.outsideActive, counts.outsideTotal)}
            </span>
          ) : null}
          {rights.managesMembers ? (
            <Button
              type="button"
              size="sm"
              className="qz-sidebar-card__action"
              disabled={adding}
              onClick={() => setDialog({ kind: 'add' })}
            >
              <Plus size={14} aria-hidden="true" />
              {T.add}
            </Button>
          ) : null}
        </div>
        {mixed || hidden ? (
          <div className="qz-sidebar-notices">
            {mixed ? (
              <Notice
                icon={<TriangleAlert size={14} aria-hidden="true" />}
                label={T.deliveryLimit}
                text={T.deliveryLimitText}
              />
            ) : null}
            {hidden ? (
              <Notice icon={<EyeOff size={14} aria-hidden="true" />} label={T.hiddenList} text={T.hiddenListText} />
            ) : null}
          </div>
        ) : null}
      </section>
      {counts.isGroup && outside.length ? <OutsideMembers members={outside} dispatch={dispatch} /> : null}
      <section className="qz-sidebar-card" aria-labelledby="qz-internal-title">
        <div className="qz-sidebar-card__head">
          <h3 id="qz-internal-title" className="qz-sidebar-card__title">
            {T.internalTitle}
          </h3>
        </div>
        {members.length ? (
          <ul className="qz-sidebar-members">
            {members.map((member, index) => (
              <MemberRow
                key={member.identityId ?? `at:${index}`}
                member={member}
                menu={rowMenuOf(member, rights)}
                busy={busy}
                onAction={(who, action) => void onAction(who, action)}
                onRole={onRole}
              />
            ))}
          </ul>
        ) : (
          <p className="qz-sidebar-card__hint">{T.none}</p>
        )}
      </section>
      {rights.ownerActions && counts.isGroup ? (
        <Button
          type="button"
          variant="outline"
          className="qz-sidebar-wide"
          onClick={() => setDialog({ kind: 'owner' })}
        >
          <UserRoundCog size={16} aria-hidden="true" />
          {T.transfer}
        </Button>
      ) : null}
      {dialog?.kind === 'add' ? (
        <AddMemberDialog
          sessionId={sessionId}
          members={members}
          counts={counts}
          onClose={() => setDialog(null)}
          onDone={done}
          onBusy={setAdding}
        />
      ) : null}
      {dialog?.kind === 'restrict' ? (
        <RestrictDialog target={dialog.target} sessionId={sessionId} onClose={() => setDialog(null)} onDone={done} />
      ) : null}
      {dialog?.kind === 'owner' ? (
        <OwnershipDialog sessionId={sessionId} members={members} onClose={() => setDialog(null)} onDone={done} />
      ) : null}
    </div>
  );
}
