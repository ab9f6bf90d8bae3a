// One window key listener for the workspace shortcuts while enabled.
import { useEffect, useRef } from 'react';
import { isEditableTarget, resolveShortcut, type ShortcutAction } from './shortcuts';

export type DesktopViewMode = 'chats' | 'groups' | 'bots';

export interface DesktopShortcutsProps {
  enabled?: boolean;
  onToggleChatList?: () => void;
  onResetLayout?: () => void;
  onFocusChatListSearch?: () => void;
  onToggleSidebar?: () => void;
  onSelectChatListView?: (view: DesktopViewMode) => void;
  onSelectUnread?: () => void;
}

function handlerFor(action: ShortcutAction, props: DesktopShortcutsProps): (() => void) | undefined {
  const select = props.onSelectChatListView;
  switch (action) {
    case 'focusChatListSearch':
      return props.onFocusChatListSearch;
    case 'selectChats':
      return select && (() => select('chats'));
    case 'selectGroups':
      return select && (() => select('groups'));
    case 'selectBots':
      return select && (() => select('bots'));
    case 'selectUnread':
      return props.onSelectUnread;
    case 'toggleSidebar':
      return props.onToggleSidebar;
    case 'toggleChatList':
      return props.onToggleChatList;
    case 'resetLayout':
      return props.onResetLayout;
  }
}

export function useDesktopShortcuts(props: DesktopShortcutsProps): void {
  const { enabled = true } = props;
  // The latest handlers, without re-adding the listener on every render.
  const latest = useRef(props);
  latest.current = props;

  useEffect(() => {
    if (!enabled) return;
    const onKeyDown = (event: KeyboardEvent) => {
      const target = event.target ?? document.activeElement;
      const action = resolveShortcut(event, isEditableTarget(target) || isEditableTarget(document.activeElement));
      if (!action) return;
      const handler = handlerFor(action, latest.current);
      // The search shortcut always keeps the browser's own Ctrl+K from running.
      if (handler || action === 'focusChatListSearch') event.preventDefault();
      handler?.();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [enabled]);
}
