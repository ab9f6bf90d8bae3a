// The composer's two keyboards bound together: the reply keyboard of the chat (collapsed while the editor is open
// or the draft has buttons), its button presses, the own-contact and own-location panels they open, and the
// staff's inline keyboard editor.
import { useCallback, useEffect, useMemo, useState } from 'react';
import type { AnyRecord } from '../../lib/object';
import { cleanKeyboard, draftRowsOf } from './draftKeyboard';
import { isMiniAppButton, keyboardDeliveryModeOf, replyButtonCommand, requestKindOf } from './replyKeyboard';
import { useReplyKeyboard } from './useReplyKeyboard';

export interface PanelRequest {
  panel: 'own_contact' | 'own_location';
  requestId: number;
}

export interface ComposerKeyboardsArgs {
  chatData: unknown;
  sessionId: string;
  staff: boolean;
  writeBlocked: boolean;
  isEditing: boolean;
  cancelEdit: () => void;
  draftKeyboard: AnyRecord | null;
  setDraftKeyboard: (keyboard: AnyRecord | null) => void;
  editorOpen: boolean;
  setEditorOpen: (open: boolean) => void;
  closeMenus: () => void;
  /** Puts a command in the field and submits it. */
  runCommand: (text: string) => void;
}

let nextRequestId = 0;

export function useComposerKeyboards(args: ComposerKeyboardsArgs) {
  const { staff, isEditing, draftKeyboard, setDraftKeyboard, editorOpen, setEditorOpen } = args;
  const reply = useReplyKeyboard(args.sessionId);
  const [panelRequest, setPanelRequest] = useState<PanelRequest | null>(null);
  const hasDraftButtons = useMemo(() => cleanKeyboard(draftRowsOf(draftKeyboard)) !== null, [draftKeyboard]);
  const { collapseReplyKeyboard, isReplyKeyboardCollapsed, replyKeyboard } = reply;

  // Staff only, never while editing; the reply keyboard steps aside while an inline keyboard is being made.
  useEffect(() => {
    if (!staff || isEditing) {
      if (editorOpen) setEditorOpen(false);
      if (draftKeyboard) setDraftKeyboard(null);
    }
  }, [draftKeyboard, editorOpen, isEditing, setDraftKeyboard, setEditorOpen, staff]);
  useEffect(() => {
    if ((editorOpen || hasDraftButtons) && replyKeyboard && !isReplyKeyboardCollapsed) collapseReplyKeyboard();
  }, [collapseReplyKeyboard, editorOpen, hasDraftButtons, isReplyKeyboardCollapsed, replyKeyboard]);

  const { writeBlocked, cancelEdit, closeMenus, runCommand } = args;
  const onReplyButton = useCallback(
    (button: AnyRecord) => {
      if (writeBlocked) return;
      if (isEditing) cancelEdit();
      setDraftKeyboard(null);
      setEditorOpen(false);
      closeMenus();
      const request = requestKindOf(button);
      if (request) {
        collapseReplyKeyboard();
        nextRequestId += 1;
        setPanelRequest({ panel: request === 'location' ? 'own_location' : 'own_contact', requestId: nextRequestId });
        return;
      }
      if (isMiniAppButton(button)) return;
      const text = replyButtonCommand(button);
      if (text) runCommand(text);
    },
    [
      cancelEdit,
      closeMenus,
      collapseReplyKeyboard,
      isEditing,
      runCommand,
      setDraftKeyboard,
      setEditorOpen,
      writeBlocked,
    ],
  );

  const openEditor = useCallback(() => {
    if (!staff || isEditing) return;
    closeMenus();
    setEditorOpen(true);
  }, [closeMenus, isEditing, setEditorOpen, staff]);

  return {
    reply,
    onReplyButton,
    panelRequest,
    openEditor,
    hasDraftButtons,
    deliveryMode: keyboardDeliveryModeOf(args.chatData),
  };
}
