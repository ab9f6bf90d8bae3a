// The group tab: the group's identity and refresh, its outside members, its settings (name, the two switches,
// the id), the invitation block, and leaving or deleting the group.
import { Fingerprint, LogOut, Pencil, RefreshCw, Trash2, Users } from 'lucide-react';
import { useEffect, useState } from 'react';
import { shallowEqual } from 'react-redux';
import { groupCountsOf, groupIdentityOf } from '../../../api/decoders/groupMembers';
import { sessionRename } from '../../../api/groupApi';
import { copyTextToClipboard } from '../../../desktop/files/actions';
import { asRecord } from '../../../lib/object';
import { getChat } from '../../../store/chatSlice';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import { Button, Input, SwitchRow, toast, UserAvatar } from '../../../tolvane/ui';
import { deleteGroup, failureText, leaveGroup } from '../../ChatWindowHeader/actions/chatActions';
import { chatRightsOf } from '../../ChatWindowHeader/actions/chatKind';
import { QUIET, refreshAfterGroupChange } from '../groupRefresh';
import { Disclosure, InvitationSection } from './InvitationSection';
import { GROUP_TEXTS as T } from './texts';
import { TOGGLES, useGroupToggle } from './useGroupSettings';

function useGroupView() {
  return useAppSelector(
    (state) => ({
      record: asRecord(state.chat.chatWindow),
      meta: asRecord(state.chat.activeChatMeta),
      me: state.chatAcl.me,
      global: state.chatAcl.global,
      manageChat: state.chatAcl.capabilities.manageChat,
    }),
    shallowEqual,
  );
}

function RenameRow({ sessionId, name, canManage }: { sessionId: string; name: string; canManage: boolean }) {
  const dispatch = useAppDispatch();
  const [field, setField] = useState(name);
  const [saving, setSaving] = useState(false);
  useEffect(() => setField(name), [name, sessionId]);

  const save = async () => {
    if (!canManage) return toast.error(T.noRight);
    const next = field.trim();
    if (!next) return toast.error(T.nameEmpty);
    setSaving(true);
    try {
      const answer = await sessionRename({ session_id: sessionId, chat_name: next }, QUIET);
      toast.success(T.renamed);
      refreshAfterGroupChange(dispatch, sessionId, answer);
    } catch (failure) {
      toast.error(failureText(failure, T.renameFailed));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Disclosure icon={<Pencil size={16} />} title={T.name} subtitle={name}>
      <form
        className="qz-sidebar-dialog__form"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <div className="qz-sidebar-inline">
          <Input
            aria-label={T.newName}
            placeholder={T.namePlaceholder}
            value={field}
            onChange={(event) => setField(event.currentTarget.value)}
            disabled={saving}
          />
          <Button type="submit" size="sm" disabled={!canManage || saving || field.trim() === name}>
            {T.save}
          </Button>
        </div>
        {!canManage ? <p className="qz-sidebar-card__hint">{T.nameHint}</p> : null}
      </form>
    </Disclosure>
  );
}

export function GroupTab({ sessionId }: { sessionId: string }) {
  const dispatch = useAppDispatch();
  const view = useGroupView();
  const [inviteBusy, setInviteBusy] = useState(false);
  const [actionBusy, setActionBusy] = useState(false);
  const identity = groupIdentityOf(view.meta, view.record);
  const counts = groupCountsOf(view.meta, view.record);
  const canManage = view.manageChat;
  const { isOwner, isGlobalAdmin } = chatRightsOf(view);
  const name = identity.name || T.fallbackName;
  const hidden = useGroupToggle(TOGGLES.hidden, sessionId, identity.membersHidden, canManage, dispatch);
  const comments = useGroupToggle(TOGGLES.comments, sessionId, identity.commentsEnabled, canManage, dispatch);

  const act = async (step: () => Promise<void>) => {
    setActionBusy(true);
    try {
      await step();
    } finally {
      setActionBusy(false);
    }
  };
  const copyId = async () => {
    if (await copyTextToClipboard(sessionId)) toast.success(T.idCopied);
    else toast.error(T.copyFailed);
  };

  return (
    <div className="qz-sidebar-stack" data-qzchat-target="group-tab">
      <section className="qz-sidebar-card qz-sidebar-group-head">
        <UserAvatar
          className="qz-sidebar-group-head__avatar"
          avatar={identity.avatar || null}
          userName={name}
          aria-hidden="true"
        />
        <div className="qz-sidebar-group-head__text">
          <h3 className="qz-sidebar-group-head__name" title={name}>
            {name}
          </h3>
          <p className="qz-sidebar-card__hint">
            {identity.membersCount !== null ? T.membersCount(identity.membersCount) : T.groupChat}
          </p>
        </div>
        <Button
          type="button"
          size="sm"
          variant="ghost"
          aria-label={T.refresh}
          title={T.refresh}
          disabled={inviteBusy || actionBusy}
          onClick={() => void dispatch(getChat({ session_id: sessionId, soft: true }))}
        >
          <RefreshCw size={15} aria-hidden="true" />
        </Button>
      </section>

      {counts.outsideTotal > 0 ? (
        <section className="qz-sidebar-card" aria-labelledby="qz-outside-group-title">
          <h3 id="qz-outside-group-title" className="qz-sidebar-card__title">
            {T.outsideCaption}
          </h3>
          <div className="qz-sidebar-row">
            <Users size={16} aria-hidden="true" />
            <span className="qz-sidebar-row__text">
              <span className="qz-sidebar-row__title">{T.outsideRow}</span>
              <span className="qz-sidebar-row__subtitle">
                {T.outsideValue(counts.outsideActive, counts.outsideTotal)}
              </span>
            </span>
            <span className="qz-sidebar-badge">{T.separateLayer}</span>
          </div>
        </section>
      ) : null}

      <section className="qz-sidebar-card" aria-labelledby="qz-group-settings-title">
        <h3 id="qz-group-settings-title" className="qz-sidebar-card__title">
          {T.settings}
        </h3>
        <RenameRow sessionId={sessionId} name={name} canManage={canManage} />
        <SwitchRow
          label={T.hideMembers}
          description={hidden.unsupported ? T.unsupported : hidden.value ? T.hiddenOn : T.hiddenOff}
          checked={hidden.value}
          disabled={hidden.unsupported || hidden.busy}
          onCheckedChange={(next) => void hidden.toggle(next)}
        />
        <SwitchRow
          label={T.comments}
          description={comments.unsupported ? T.unsupported : comments.value ? T.commentsOn : T.commentsOff}
          checked={comments.value}
          disabled={comments.unsupported || comments.busy}
          onCheckedChange={(next) => void comments.toggle(next)}
        />
        <button
          type="button"
          className="qz-sidebar-row qz-sidebar-row--button"
          onClick={() => void copyId()}
          title={T.copyId}
        >
          <Fingerprint size={16} aria-hidden="true" />
          <span className="qz-sidebar-row__text">
            <span className="qz-sidebar-row__title">{T.groupId}</span>
            <span className="qz-sidebar-row__subtitle qz-sidebar-row__subtitle--mono">{sessionId}</span>
          </span>
        </button>
      </section>

      <InvitationSection sessionId={sessionId} canManage={canManage} dispatch={dispatch} onBusy={setInviteBusy} />

      <section className="qz-sidebar-card" aria-labelledby="qz-group-actions-title">
        <h3 id="qz-group-actions-title" className="qz-sidebar-card__title">
          {T.actions}
        </h3>
        <button
          type="button"
          className="qz-sidebar-row qz-sidebar-row--button"
          disabled={actionBusy}
          onClick={() => void act(() => leaveGroup(dispatch, sessionId, { isOwner, isGlobalAdmin }))}
        >
          <LogOut size={16} aria-hidden="true" />
          <span className="qz-sidebar-row__text">
            <span className="qz-sidebar-row__title">{T.leave}</span>
            <span className="qz-sidebar-row__subtitle">
              {isOwner && !isGlobalAdmin ? T.leaveOwnerSubtitle : T.leaveSubtitle}
            </span>
          </span>
        </button>
        <button
          type="button"
          className="qz-sidebar-row qz-sidebar-row--button qz-sidebar-row--danger"
          disabled={actionBusy || !(isOwner || isGlobalAdmin)}
          title={isOwner || isGlobalAdmin ? undefined : T.deleteOnlyOwner}
          onClick={() => void act(() => deleteGroup(dispatch, sessionId))}
        >
          <Trash2 size={16} aria-hidden="true" />
          <span className="qz-sidebar-row__text">
            <span className="qz-sidebar-row__title">{T.deleteGroup}</span>
            <span className="qz-sidebar-row__subtitle">
              {isOwner || isGlobalAdmin ? T.deleteSubtitle : T.deleteOnlyOwner}
            </span>
          </span>
        </button>
      </section>
    </div>
  );
}
