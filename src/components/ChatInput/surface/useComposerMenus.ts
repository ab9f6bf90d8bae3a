// The composer's two menus (bot commands, send-as): at most one is open; a press outside or Escape closes them.
import { useCallback, useEffect, useState, type RefObject } from 'react';

export function useComposerMenus() {
  const [commandMenuOpen, setCommandMenuOpen] = useState(false);
  const [sendAsMenuOpen, setSendAsMenuOpen] = useState(false);

  const closeMenus = useCallback(() => {
    setCommandMenuOpen(false);
    setSendAsMenuOpen(false);
  }, []);
  const toggleCommandMenu = useCallback(() => {
    setSendAsMenuOpen(false);
    setCommandMenuOpen((open) => !open);
  }, []);
  const toggleSendAsMenu = useCallback(() => {
    setCommandMenuOpen(false);
    setSendAsMenuOpen((open) => !open);
  }, []);
  const closeSendAsMenu = useCallback(() => setSendAsMenuOpen(false), []);

  return { commandMenuOpen, sendAsMenuOpen, closeMenus, toggleCommandMenu, toggleSendAsMenu, closeSendAsMenu };
}

/** Closes the menus on a press outside the container (the emoji picker and floating composer parts are inside). */
export function useMenusDismiss(
  menus: Pick<ReturnType<typeof useComposerMenus>, 'commandMenuOpen' | 'sendAsMenuOpen' | 'closeMenus'>,
  container: RefObject<HTMLElement | null>,
) {
  const { commandMenuOpen, sendAsMenuOpen, closeMenus } = menus;
  useEffect(() => {
    if (!commandMenuOpen && !sendAsMenuOpen) return;
    const onPress = (event: Event) => {
      const target = event.target as Element | null;
      if (!target || container.current?.contains(target)) return;
      if (target.closest?.('em-emoji-picker, [data-qzchat-composer-floating="true"]')) return;
      closeMenus();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') closeMenus();
    };
    document.addEventListener('mousedown', onPress, true);
    document.addEventListener('touchstart', onPress, true);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPress, true);
      document.removeEventListener('touchstart', onPress, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [closeMenus, commandMenuOpen, container, sendAsMenuOpen]);
}
