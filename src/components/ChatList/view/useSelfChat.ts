// The self chat on the desktop page: the list's own row when there is one, else the backend's answer; its LAN
// downloads run and the shell's "select the self chat" opens it.
import { useEffect, useMemo, useState } from 'react';
import { selfChatGet, selfChatSessionKeyOf } from '../../../api/chatApi';
import { isSelfChat } from '../../../api/chatRecord';
import type { AnyRecord } from '../../../api/records';
import { useLanAutoDownload } from '../../../desktop/lan/useLanAutoDownload';
import { DESKTOP_EVENTS } from '../../../platform/events/desktopEvents';
import { getChat } from '../../../store/chatSlice';
import { useAppDispatch } from '../../../store/hooks';
import { listRowKey } from './rowFormat';

export function useSelfChat(desktop: boolean, initLoading: boolean, chatList: AnyRecord[]): void {
  const dispatch = useAppDispatch();
  const selfRowKey = useMemo(() => {
    const row = chatList.find((entry) => isSelfChat(entry));
    return row ? listRowKey(row) : '';
  }, [chatList]);
  const [fetchedSelfKey, setFetchedSelfKey] = useState('');
  useEffect(() => {
    if (!desktop || initLoading || selfRowKey || fetchedSelfKey) return undefined;
    let cancelled = false;
    selfChatGet({ suppressErrorAlert: true })
      .then((answer) => {
        if (!cancelled) setFetchedSelfKey(selfChatSessionKeyOf(answer));
      })
      .catch(() => undefined);
    return () => {
      cancelled = true;
    };
  }, [desktop, initLoading, selfRowKey, fetchedSelfKey]);
  const selfKey = desktop ? selfRowKey || fetchedSelfKey : '';
  useLanAutoDownload(selfKey, { globalForSelfChat: true });
  useEffect(() => {
    if (!desktop || !selfKey) return undefined;
    const onSelect = () => void dispatch(getChat({ session_id: selfKey }));
    window.addEventListener(DESKTOP_EVENTS.selectSelfChat, onSelect);
    return () => window.removeEventListener(DESKTOP_EVENTS.selectSelfChat, onSelect);
  }, [desktop, selfKey, dispatch]);
}
