// Escape in the field: closes an open menu, else ends the edit, else the reply.
import { useCallback, type KeyboardEvent } from 'react';
import type { ComposerState } from '../state/useComposerState';
import type { useComposerMenus } from './useComposerMenus';

export function useFieldEscape(
  menus: Pick<ReturnType<typeof useComposerMenus>, 'commandMenuOpen' | 'sendAsMenuOpen' | 'closeMenus'>,
  composer: ComposerState,
  /** The keyboard editor is open: Escape then leaves the reply alone. */
  editorOpen: boolean,
) {
  const { commandMenuOpen, sendAsMenuOpen, closeMenus } = menus;
  return useCallback(
    (event: KeyboardEvent<HTMLTextAreaElement>) => {
      if (event.defaultPrevented) return;
      if (commandMenuOpen || sendAsMenuOpen) {
        closeMenus();
        return;
      }
      if (composer.isEditing) {
        event.preventDefault();
        composer.cancelEdit();
      } else if (composer.replyMessage && !editorOpen) {
        event.preventDefault();
        composer.onCloseReplyMessage();
      }
    },
    [closeMenus, commandMenuOpen, composer, editorOpen, sendAsMenuOpen],
  );
}
