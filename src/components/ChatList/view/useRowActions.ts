// The actions the column hands every row, stable for the memoised rows: opening (not at the end of a drag), the
// related-chats toggle, the row menu's operations and the reorder of pinned rows by dragging.
import { useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { pinnedRowKeysOf, rowLastChatMessageIdOf } from '../../../api/decoders/chat';
import { useAppDispatch } from '../../../store/hooks';
import type { useChatList } from '../state/useChatList';
import { copyRowLink, dismissReplyDebt, openRow, restoreReplyDebt, setRowPinned } from './rowActions';
import type { RowActions } from './rowTypes';

export function useRowActions(
  list: ReturnType<typeof useChatList>,
  setExpanded: Dispatch<SetStateAction<ReadonlySet<string>>>,
) {
  const dispatch = useAppDispatch();
  const listRef = useRef(list);
  listRef.current = list;
  const dragKey = useRef<string | null>(null);
  const [dropKey, setDropKey] = useState<string | null>(null);
  const clickSuppressed = useRef(false);
  const actions = useMemo<RowActions>(
    () => ({
      open: (key, row, name) => {
        if (clickSuppressed.current) return;
        openRow(dispatch, key, row, name);
      },
      toggleRelated: (groupKey) =>
        setExpanded((current) => {
          const next = new Set(current);
          if (next.has(groupKey)) next.delete(groupKey);
          else next.add(groupKey);
          return next;
        }),
      markRead: (key, row) => void listRef.current.markChatRead(key, rowLastChatMessageIdOf(row) || undefined),
      markUnread: (key) => void listRef.current.markChatUnread(key),
      copyLink: (key, row) => void copyRowLink(key, row),
      setPinned: (key, pinned, name) =>
        void setRowPinned(key, pinned, name, (session, prefs) => listRef.current.patchChatListPrefs(session, prefs)),
      setColor: (key, token) => void listRef.current.patchChatListPrefs(key, { color_token: token }),
      dismissWaiting: (key) => void dismissReplyDebt(key),
      restoreWaiting: (key) => void restoreReplyDebt(key),
      dragStart: (key) => {
        dragKey.current = key;
      },
      dragOver: (key) => setDropKey((current) => (dragKey.current && key !== dragKey.current ? key : current)),
      drop: (target) => {
        const source = dragKey.current;
        dragKey.current = null;
        setDropKey(null);
        if (!source || source === target) return;
        const pinned = pinnedRowKeysOf(listRef.current.chatList);
        const from = pinned.indexOf(source);
        const to = pinned.indexOf(target);
        if (from < 0 || to < 0) return;
        pinned.splice(from, 1);
        pinned.splice(to, 0, source);
        void listRef.current.reorderPinnedChatList(pinned);
      },
      dragEnd: () => {
        dragKey.current = null;
        setDropKey(null);
        clickSuppressed.current = true;
        setTimeout(() => {
          clickSuppressed.current = false;
        }, 0);
      },
    }),
    [dispatch, setExpanded],
  );
  return { actions, dropKey };
}
