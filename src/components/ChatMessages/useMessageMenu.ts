// The bubble's side of the message menu: the entry it opens (at the bubble or at a pointer, with what was under
// it), whether its menu is the open one, the menu button (a press opens, the click that follows is swallowed) and
// the delete action. The entry goes with the bubble. Without a mounted menu UI nothing opens (`available` false).
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import type { AnyRecord } from '../../api/records';
import {
  closeMessageMenu,
  currentMessageMenu,
  openMessageMenu,
  useMessageMenuAvailable,
  type MessageMenuEntry,
} from './messageMenu';
import { useTimelineContext } from './timelineContext';
import { useConfirmDelete, type MessageDeleteFn } from './useConfirmDelete';

export interface OpenMenuOptions {
  point?: { x: number; y: number };
  placement?: 'left' | 'right';
  extra?: MessageMenuEntry['context'];
}

interface MessageMenuOptions {
  message: AnyRecord;
  own: boolean;
  actionsDisabled: boolean;
  bubbleRef: RefObject<HTMLDivElement | null>;
  messageDelete?: MessageDeleteFn;
}

export function useMessageMenu({ message, own, actionsDisabled, bubbleRef, messageDelete }: MessageMenuOptions) {
  const context = useTimelineContext();
  const menuEntry = useRef<MessageMenuEntry | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);
  const buttonPressed = useRef(false);
  const available = useMessageMenuAvailable() && !actionsDisabled;

  const closeMenu = useCallback(() => {
    const entry = menuEntry.current;
    menuEntry.current = null;
    setMenuOpen(false);
    if (entry) closeMessageMenu(entry);
  }, []);

  const { deleting, confirmDelete } = useConfirmDelete(message, messageDelete, closeMenu);

  const openMenu = useCallback(
    (options: OpenMenuOptions) => {
      if (!available) return;
      const entry: MessageMenuEntry = {
        message,
        sessionId: context.chatId,
        anchor: bubbleRef.current,
        container: context.containerRef.current,
        placement: options.placement ?? (own ? 'left' : 'right'),
        point: options.point,
        context: options.extra,
        onClose: () => {
          if (menuEntry.current === entry) {
            menuEntry.current = null;
            setMenuOpen(false);
          }
        },
        onDeleteMessage: () => void confirmDelete(),
      };
      menuEntry.current = entry;
      setMenuOpen(true);
      openMessageMenu(entry);
    },
    [available, message, context.chatId, context.containerRef, bubbleRef, own, confirmDelete],
  );

  useEffect(
    () => () => {
      const entry = menuEntry.current;
      if (entry && currentMessageMenu() === entry) closeMessageMenu(entry);
    },
    [],
  );

  const toggleMenu = useCallback(() => {
    if (menuEntry.current && currentMessageMenu() === menuEntry.current) closeMenu();
    else openMenu({});
  }, [closeMenu, openMenu]);

  const onMenuPointerDown = useCallback(() => {
    buttonPressed.current = true;
    toggleMenu();
  }, [toggleMenu]);
  const onMenuClick = useCallback(() => {
    if (buttonPressed.current) {
      buttonPressed.current = false;
      return;
    }
    toggleMenu();
  }, [toggleMenu]);

  return { available, menuOpen, deleting, openMenu, onMenuPointerDown, onMenuClick };
}
