// The notice under the list while the socket is down, with its menu: refresh the list, reconnect.
import { MoreHorizontal, WifiOff } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import { getApiErrorMessage } from '../../../api/errors';
import { getWebSocketManager } from '../../../realtime/install';
import { getChat } from '../../../store/chatSlice';
import { useAppDispatch } from '../../../store/hooks';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuTrigger,
  toast,
} from '../../../tolvane/ui';
import type { useChatList } from '../state/useChatList';
import { LIST_VIEW_TEXTS as T } from './texts';

/** The notice's refresh: the list again, then the open chat softly; a failed load rejects. */
export function useListRefresh(list: ReturnType<typeof useChatList>) {
  const dispatch = useAppDispatch();
  const listRef = useRef(list);
  listRef.current = list;
  return useCallback(async () => {
    const result = await listRef.current.refreshChatList();
    // The list reports a failed load by its result, not by rejecting: tell it as a failure.
    if (result === 'failed') throw new Error(listRef.current.listLoadError || T.socketRefreshFailed);
    const active = listRef.current.activeChatId;
    if (active) void dispatch(getChat({ session_id: active, soft: true }));
  }, [dispatch]);
}

export function SocketNotice({ compact, onRefresh }: { compact: boolean; onRefresh: () => Promise<void> }) {
  const [running, setRunning] = useState<'refresh' | 'reconnect' | null>(null);
  const [open, setOpen] = useState(false);
  const refresh = async () => {
    setRunning('refresh');
    try {
      await onRefresh();
    } catch (error) {
      toast.error(
        error instanceof Error && error.message ? error.message : getApiErrorMessage(error, T.socketRefreshFailed),
      );
    } finally {
      setRunning(null);
      setOpen(false);
    }
  };
  const reconnect = () => {
    setRunning('reconnect');
    try {
      getWebSocketManager()?.reconnect('manual_ui_retry');
    } finally {
      setRunning(null);
      setOpen(false);
    }
  };
  return (
    <div className={cn('qz-chat-list__socket', compact && 'qz-chat-list__socket--compact')} role="status">
      {compact ? (
        <span className="qz-chat-list__socket-dot" title={T.noSocket} />
      ) : (
        <>
          <WifiOff size={14} aria-hidden="true" />
          <span className="qz-chat-list__socket-text">{T.noSocket}</span>
        </>
      )}
      <DropdownMenu open={open} onOpenChange={setOpen}>
        <DropdownMenuTrigger asChild>
          <button
            type="button"
            className="qz-chat-list__socket-menu"
            aria-label={T.socketActions}
            title={T.socketActions}
          >
            <MoreHorizontal size={14} />
          </button>
        </DropdownMenuTrigger>
        <DropdownMenuContent align="end">
          <DropdownMenuItem
            disabled={running !== null}
            onSelect={(event) => {
              event.preventDefault();
              void refresh();
            }}
          >
            {running === 'refresh' ? T.socketRefreshing : T.socketRefresh}
          </DropdownMenuItem>
          <DropdownMenuItem
            disabled={running !== null}
            onSelect={(event) => {
              event.preventDefault();
              reconnect();
            }}
          >
            {running === 'reconnect' ? T.socketReconnecting : T.socketReconnect}
          </DropdownMenuItem>
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}
