// The "more" menu of the chat header: the side panel on narrow screens, the outside service's links and the
// actions on the whole conversation that the chat's kind and the user's rights allow.
import { BotOff, Download, Eraser, ExternalLink, Info, LogOut, MoreVertical, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { AnyRecord } from '../../../lib/object';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { useAppDispatch, useAppSelector } from '../../../store/hooks';
import {
  cn,
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from '../../../tolvane/ui';
import { chatItemsOf, chatKindOf, chatRightsOf, externalActionsOf, type ChatItem } from './chatKind';
import { clearChat, deleteBotMessages, deleteGroup, leaveGroup, openExternalAction } from './chatActions';
import { ACTION_TEXTS as T } from './texts';
import { useChatExport } from './useChatExport';

export interface ChatHeaderActionsMenuProps {
  data: AnyRecord | null;
  isNarrow?: boolean;
  onOpenSidebar?: () => void;
}

const ITEM_LOOK: Record<ChatItem, { label: string; icon: ReactNode; danger?: boolean }> = {
  export: { label: T.exportHistory, icon: <Download size={16} aria-hidden="true" /> },
  deleteBotMessages: { label: T.deleteBotMessages, icon: <BotOff size={16} aria-hidden="true" />, danger: true },
  clear: { label: T.clearChat, icon: <Eraser size={16} aria-hidden="true" /> },
  leave: { label: T.leaveGroup, icon: <LogOut size={16} aria-hidden="true" /> },
  deleteGroup: { label: T.deleteGroup, icon: <Trash2 size={16} aria-hidden="true" />, danger: true },
};

export default function ChatHeaderActionsMenu({ data, isNarrow = false, onOpenSidebar }: ChatHeaderActionsMenuProps) {
  const dispatch = useAppDispatch();
  const meta = useAppSelector((state) => state.chat.activeChatMeta) ?? null;
  const acl = useAppSelector((state) => state.chatAcl);
  const [busy, setBusy] = useState(false);
  const kind = chatKindOf(data, meta);
  const rights = chatRightsOf(acl);
  const external = externalActionsOf(data);
  const info = isNarrow && !!onOpenSidebar;
  const archive = useChatExport(kind.sessionId);
  const items = chatItemsOf(kind, rights, true);
  if (!info && external.length === 0 && items.length === 0) return null;

  const run = (action: () => Promise<void>) => {
    if (busy) return;
    setBusy(true);
    void action().finally(() => setBusy(false));
  };
  const runItem = (item: ChatItem) => {
    const session = kind.sessionId;
    if (item === 'export') void archive.start();
    else if (item === 'clear') run(() => clearChat(dispatch, session));
    else if (item === 'deleteBotMessages') run(() => deleteBotMessages(dispatch, session));
    else if (item === 'leave') run(() => leaveGroup(dispatch, session, rights));
    else if (item === 'deleteGroup') run(() => deleteGroup(dispatch, session));
  };

  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild disabled={busy}>
        <button type="button" className="qz-chat-header__icon-button" title={T.trigger} aria-label={T.triggerName}>
          <MoreVertical size={18} aria-hidden="true" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="end" className="qz-chat-header__menu">
        {info ? (
          <DropdownMenuItem disabled={busy} onSelect={() => onOpenSidebar?.()}>
            <Info size={16} aria-hidden="true" />
            {T.info}
          </DropdownMenuItem>
        ) : null}
        {info && external.length ? <DropdownMenuSeparator /> : null}
        {external.map((action) => (
          <DropdownMenuItem key={action.url} disabled={busy} onSelect={() => openExternalAction(action)}>
            {action.icon ? (
              <img className="qz-chat-header__menu-icon" src={resolveApiUrl(action.icon)} alt="" />
            ) : (
              <ExternalLink size={16} aria-hidden="true" />
            )}
            {action.label}
          </DropdownMenuItem>
        ))}
        {(info || external.length) && items.length ? <DropdownMenuSeparator /> : null}
        {items.map((item) => (
          <ItemRow
            key={item}
            item={item}
            busy={busy}
            separated={item === 'deleteGroup' && items.includes('leave')}
            onRun={runItem}
          />
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function ItemRow({
  item,
  busy,
  separated,
  onRun,
}: {
  item: ChatItem;
  busy: boolean;
  separated: boolean;
  onRun: (item: ChatItem) => void;
}) {
  const look = ITEM_LOOK[item];
  return (
    <>
      {separated ? <DropdownMenuSeparator /> : null}
      <DropdownMenuItem
        disabled={busy}
        className={cn(look.danger && 'qz-chat-header__menu-item--danger')}
        onSelect={() => onRun(item)}
      >
        {look.icon}
        {look.label}
      </DropdownMenuItem>
    </>
  );
}
