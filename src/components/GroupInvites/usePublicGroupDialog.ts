// The public group dialog's state: the name (from the start address, the in-page event or the pending one), the
// look-up 350 ms after each change, the automatic open of a group the user is already in, the join and closing.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getApiErrorMessage } from '../../api/errors';
import { sessionPublicNameJoin, sessionPublicNameResolve } from '../../api/groupApi';
import { EVENTS } from '../../platform/texts';
import { clearJoinRoute } from '../../routes/chatRoutes';
import { toast } from '../../tolvane/ui';
import {
  answerError,
  clearGroupAddress,
  dropPending,
  isSuccess,
  isValidGroupName,
  joinedSessionOf,
  normalizeGroupName,
  PENDING_GROUP_KEY,
  readPending,
  readPublicGroupInfo,
  startGroupName,
  writePending,
  type PublicGroupInfo,
} from './inviteModel';
import { PUBLIC_TEXTS as T } from './texts';
import { openJoinedChat } from './useInviteDialog';

const QUIET = { suppressErrorAlert: true };
const RESOLVE_DELAY_MS = 350;

export function usePublicGroupDialog() {
  const [open, setOpen] = useState(false);
  const [field, setField] = useState('');
  const [fromUrl, setFromUrl] = useState(false);
  const [info, setInfo] = useState<PublicGroupInfo | null>(null);
  const [message, setMessage] = useState('');
  const [loading, setLoading] = useState(false);
  const [joining, setJoining] = useState(false);
  const seq = useRef(0);
  const autoOpened = useRef(false);

  useEffect(() => {
    const start = startGroupName();
    const value = start || readPending(PENDING_GROUP_KEY);
    if (value) {
      setField(value);
      setFromUrl(start !== '');
      setOpen(true);
    }
    const onOpen = (event: Event) => {
      const name = normalizeGroupName(String((event as CustomEvent<{ name?: unknown }>).detail?.name ?? ''));
      if (!name) return;
      setField(name);
      setFromUrl(false);
      setInfo(null);
      setMessage('');
      setOpen(true);
    };
    window.addEventListener(EVENTS.publicGroupOpen, onOpen);
    return () => window.removeEventListener(EVENTS.publicGroupOpen, onOpen);
  }, []);

  const name = normalizeGroupName(field);

  const close = useCallback(() => {
    dropPending(PENDING_GROUP_KEY);
    if (fromUrl) {
      clearJoinRoute();
      clearGroupAddress();
    }
    setOpen(false);
  }, [fromUrl]);

  const openGroup = useCallback(
    (sessionId: string) => {
      openJoinedChat(sessionId || `@${name}`);
      setOpen(false);
    },
    [name],
  );

  const resolve = useCallback(async (value: string, silent: boolean) => {
    const request = ++seq.current;
    if (!isValidGroupName(value)) {
      setMessage(T.invalidName);
      setInfo(null);
      if (!silent) toast.error(T.invalidName);
      return;
    }
    setLoading(true);
    try {
      const answer = await sessionPublicNameResolve({ public_name: value }, QUIET);
      if (request !== seq.current) return;
      if (!isSuccess(answer)) {
        setMessage(answerError(answer, T.notFound));
        setInfo(null);
        if (!silent) toast.error(answerError(answer, T.notFound));
        return;
      }
      setInfo(readPublicGroupInfo(answer));
      setMessage('');
    } catch (error) {
      if (request !== seq.current) return;
      const text = getApiErrorMessage(error, T.notFound);
      setMessage(text);
      setInfo(null);
      if (!silent) toast.error(text);
    } finally {
      if (request === seq.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    if (!open || !name) return undefined;
    writePending(PENDING_GROUP_KEY, name);
    const timer = setTimeout(() => void resolve(name, true), RESOLVE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [open, name, resolve]);

  // A link to a group the user is already in opens it without a press.
  useEffect(() => {
    if (!open || !fromUrl || !info?.flags.already_member || autoOpened.current) return;
    autoOpened.current = true;
    openGroup(info.sessionId);
  }, [open, fromUrl, info, openGroup]);

  const join = useCallback(async () => {
    if (!isValidGroupName(name)) {
      toast.error(T.invalidName);
      return;
    }
    setJoining(true);
    try {
      const answer = await sessionPublicNameJoin({ public_name: name }, QUIET);
      if (!isSuccess(answer)) {
        toast.error(answerError(answer, T.joinFailed));
        return;
      }
      dropPending(PENDING_GROUP_KEY);
      if (fromUrl) {
        clearJoinRoute();
        clearGroupAddress();
      }
      openGroup(joinedSessionOf(answer));
    } catch (error) {
      toast.error(getApiErrorMessage(error, T.joinFailed));
    } finally {
      setJoining(false);
    }
  }, [name, fromUrl, openGroup]);

  const primary = () => (info?.flags.already_member ? openGroup(info.sessionId) : void join());

  return {
    open,
    field,
    setField,
    name,
    info,
    message,
    loading,
    joining,
    close,
    primary,
    check: () => void resolve(name, false),
  };
}
