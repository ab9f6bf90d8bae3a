// The group tab's settings read from the backend once per session: the two switches, the public name and the
// invitation link. A server without a feature marks it unsupported, and its controls are disabled.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  inviteLinkOf,
  publicNameOf,
  settingValueOf,
  type InviteLinkRecord,
  type PublicNameRecord,
} from '../../../api/decoders/groupSettings';
import { getApiErrorCode, getApiErrorMessage } from '../../../api/errors';
import { groupApi } from '../../../api/groupApi';
import { asRecord } from '../../../lib/object';
import type { AppDispatch } from '../../../store';
import { toast } from '../../../tolvane/ui';
import { failureText } from '../../ChatWindowHeader/actions/chatActions';
import { QUIET, refreshAfterGroupChange } from '../groupRefresh';
import { isInviteUnsupported } from './groupModel';
import { GROUP_TEXTS as T } from './texts';

/** Drops answers for a session the tab has left. */
function useSessionGuard(sessionId: string) {
  const current = useRef(sessionId);
  current.current = sessionId;
  return useCallback((session: string) => current.current === session, []);
}

export interface ToggleSpec {
  key: 'members_hidden' | 'comments_enabled';
  read: 'sessionMembersHiddenGet' | 'sessionCommentsEnabledGet';
  write: 'sessionMembersHiddenSet' | 'sessionCommentsEnabledSet';
  failed: string;
  on: string;
  off: string;
}

export const TOGGLES: Record<'hidden' | 'comments', ToggleSpec> = {
  hidden: {
    key: 'members_hidden',
    read: 'sessionMembersHiddenGet',
    write: 'sessionMembersHiddenSet',
    failed: T.hiddenSetFailed,
    on: T.hiddenDone,
    off: T.hiddenUndone,
  },
  comments: {
    key: 'comments_enabled',
    read: 'sessionCommentsEnabledGet',
    write: 'sessionCommentsEnabledSet',
    failed: T.commentsSetFailed,
    on: T.commentsDone,
    off: T.commentsUndone,
  },
};

export function useGroupToggle(
  spec: ToggleSpec,
  sessionId: string,
  fromData: boolean,
  canManage: boolean,
  dispatch: AppDispatch,
) {
  const [value, setValue] = useState(fromData);
  const [busy, setBusy] = useState(false);
  const [unsupported, setUnsupported] = useState(false);
  const live = useSessionGuard(sessionId);
  useEffect(() => setValue(fromData), [fromData, sessionId]);
  useEffect(() => {
    setUnsupported(false);
    setBusy(true);
    groupApi[spec.read]({ session_id: sessionId }, QUIET).then(
      (answer) => {
        if (!live(sessionId)) return;
        setBusy(false);
        if (asRecord(answer)?.success !== true) return setUnsupported(true);
        const read = settingValueOf(answer, spec.key);
        if (read !== null) setValue(read);
      },
      () => {
        if (!live(sessionId)) return;
        setBusy(false);
        setUnsupported(true);
      },
    );
  }, [spec, sessionId, live]);

  const toggle = async (next: boolean) => {
    if (!canManage) {
      toast.error(T.noRight);
      return;
    }
    setBusy(true);
    try {
      const answer = await groupApi[spec.write]({ session_id: sessionId, [spec.key]: next ? 1 : 0 }, QUIET);
      if (!live(sessionId)) return;
      setValue(next);
      toast.success(next ? spec.on : spec.off);
      refreshAfterGroupChange(dispatch, sessionId, answer);
    } catch (failure) {
      toast.error(failureText(failure, spec.failed));
    } finally {
      setBusy(false);
    }
  };
  return { value, busy, unsupported, toggle };
}

export function usePublicName(sessionId: string) {
  const [record, setRecord] = useState<PublicNameRecord | null>(null);
  const [unsupported, setUnsupported] = useState(false);
  const [busy, setBusy] = useState(false);
  const live = useSessionGuard(sessionId);

  const load = useCallback(
    async (announce: boolean) => {
      setBusy(true);
      let ok = false;
      try {
        const answer = await groupApi.sessionPublicNameGet({ session_id: sessionId }, QUIET);
        ok = asRecord(answer)?.success === true;
        if (live(sessionId) && ok) setRecord(publicNameOf(answer));
      } catch {
        ok = false;
      }
      if (!live(sessionId)) return;
      setBusy(false);
      setUnsupported(!ok);
      if (!ok && announce) toast.error(T.publicReloadFailed);
    },
    [sessionId, live],
  );

  useEffect(() => {
    setRecord(null);
    void load(false);
  }, [load]);

  return { record, setRecord, unsupported, busy, setBusy, reload: () => void load(true) };
}

/** A failure whose code (or bare code text) says the server has no invitation links. */
export function inviteFailureUnsupported(failure: unknown): boolean {
  return isInviteUnsupported(getApiErrorCode(failure)) || isInviteUnsupported(getApiErrorMessage(failure, ''));
}

export function useInviteLink(sessionId: string) {
  const [record, setRecord] = useState<InviteLinkRecord | null>(null);
  const [unsupported, setUnsupported] = useState(false);
  const [busy, setBusy] = useState(false);
  const live = useSessionGuard(sessionId);

  const load = useCallback(async () => {
    setBusy(true);
    try {
      const answer = await groupApi.sessionInviteLinkGet({ session_id: sessionId }, QUIET);
      if (!live(sessionId)) return;
      setRecord(asRecord(answer)?.success === true ? inviteLinkOf(answer) : null);
      setUnsupported(false);
    } catch (failure) {
      if (!live(sessionId)) return;
      setRecord(null);
      if (inviteFailureUnsupported(failure)) setUnsupported(true);
    } finally {
      if (live(sessionId)) setBusy(false);
    }
  }, [sessionId, live]);

  useEffect(() => {
    setRecord(null);
    setUnsupported(false);
    void load();
  }, [load]);

  return { record, setRecord, unsupported, setUnsupported, busy, setBusy, reload: () => void load() };
}
