// The invitation dialog's state: the token (from the start address, the in-page event or the pending one), the
// check 350 ms after each change, the join and the closing.
import { useCallback, useEffect, useRef, useState } from 'react';
import { sessionInviteLinkGet, sessionInviteLinkJoin } from '../../api/groupApi';
import { EVENTS } from '../../platform/texts';
import { openChat } from '../../routes/chatLinks';
import { toast } from '../../tolvane/ui';
import {
  answerError,
  clearInviteAddress,
  dropPending,
  inviteErrorText,
  isSuccess,
  joinedSessionOf,
  PENDING_INVITE_KEY,
  readInviteInfo,
  readPending,
  startInviteToken,
  writePending,
  type InviteInfo,
} from './inviteModel';
import { INVITE_TEXTS as T } from './texts';

const QUIET = { suppressErrorAlert: true };
const CHECK_DELAY_MS = 350;

export function openJoinedChat(sessionId: string): void {
  window.dispatchEvent(new CustomEvent(EVENTS.chatListRefresh));
  openChat(sessionId);
}

/** The start token: a generic `token` parameter counts only once the backend knows it as an invite. */
async function startToken(): Promise<string> {
  const start = startInviteToken();
  if (start && !start.generic) return start.token;
  if (start?.generic) {
    try {
      const answer = await sessionInviteLinkGet({ token: start.token }, QUIET);
      if (isSuccess(answer) && readInviteInfo(answer).sessionId) return start.token;
    } catch {
      /* not an invite */
    }
    return '';
  }
  return readPending(PENDING_INVITE_KEY);
}

export function useInviteDialog() {
  const [open, setOpen] = useState(false);
  const [token, setToken] = useState('');
  const [info, setInfo] = useState<InviteInfo | null>(null);
  const [message, setMessage] = useState('');
  const [checking, setChecking] = useState(false);
  const [joining, setJoining] = useState(false);
  const seq = useRef(0);

  const show = useCallback((value: string) => {
    setToken(value);
    setInfo(null);
    setMessage('');
    setOpen(true);
    // The token leaves the address bar as soon as the dialog holds it.
    clearInviteAddress();
  }, []);

  useEffect(() => {
    let alive = true;
    void startToken().then((value) => {
      if (alive && value) show(value);
    });
    const onOpen = (event: Event) => {
      const value = String((event as CustomEvent<{ token?: unknown }>).detail?.token ?? '').trim();
      if (value) show(value);
    };
    window.addEventListener(EVENTS.inviteOpen, onOpen);
    return () => {
      alive = false;
      window.removeEventListener(EVENTS.inviteOpen, onOpen);
    };
  }, [show]);

  const check = useCallback(async (value: string, silent: boolean) => {
    const request = ++seq.current;
    setChecking(true);
    try {
      const answer = await sessionInviteLinkGet({ token: value }, QUIET);
      if (request !== seq.current) return;
      if (!isSuccess(answer)) {
        const text = answerError(answer, T.invalid);
        setMessage(text);
        if (!silent) toast.error(text);
        return;
      }
      setInfo(readInviteInfo(answer));
      setMessage('');
    } catch (error) {
      if (request !== seq.current) return;
      const text = inviteErrorText(error);
      setMessage(text);
      if (!silent) toast.error(text);
    } finally {
      if (request === seq.current) setChecking(false);
    }
  }, []);

  const trimmed = token.trim();
  useEffect(() => {
    if (!open || !trimmed) return undefined;
    writePending(PENDING_INVITE_KEY, trimmed);
    const timer = setTimeout(() => void check(trimmed, true), CHECK_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, trimmed, check]);

  const close = useCallback(() => {
    clearInviteAddress();
    dropPending(PENDING_INVITE_KEY);
    setOpen(false);
  }, []);

  const join = useCallback(async () => {
    setJoining(true);
    try {
      const answer = await sessionInviteLinkJoin({ token: trimmed }, QUIET);
      if (!isSuccess(answer)) {
        toast.error(answerError(answer, T.joinFailed));
        return;
      }
      const sessionId = joinedSessionOf(answer);
      if (!sessionId) {
        toast.error(T.openFailed);
        return;
      }
      clearInviteAddress();
      dropPending(PENDING_INVITE_KEY);
      toast.success(readInviteInfo(answer).flags.already_member ? T.alreadyMember : T.joined);
      openJoinedChat(sessionId);
      setOpen(false);
    } catch (error) {
      toast.error(inviteErrorText(error));
      void check(trimmed, true);
    } finally {
      setJoining(false);
    }
  }, [trimmed, check]);

  const primary = () => {
    if (info?.flags.already_member && info.sessionId) {
      openJoinedChat(info.sessionId);
      setOpen(false);
      return;
    }
    void join();
  };

  return {
    open,
    token,
    setToken,
    info,
    message,
    checking,
    joining,
    check: () => void check(trimmed, false),
    close,
    primary,
  };
}
