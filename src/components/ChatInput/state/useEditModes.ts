// The two edit modes: a sent message (with the version the edit expects) and a scheduled message, each with the
// callback of the screen that opened it.
import { useCallback, useEffect, useRef, useState } from 'react';
import { scheduledEditRequest } from './requestChannels';
import type { ScheduledEdit } from './composerRecords';

export type EditMode = 'scheduled' | 'message' | null;

type Close = (() => void) | null;

export function useEditModes(chatId: string, clearState: () => void) {
  const [activeEditId, setActiveEditId] = useState<number | null>(null);
  const [version, setVersion] = useState<number | null>(null);
  const [activeScheduledEdit, setActiveScheduledEdit] = useState<ScheduledEdit | null>(null);
  const editClose = useRef<Close>(null);
  const scheduledClose = useRef<Close>(null);

  // A chat switch ends the edit modes without their callbacks.
  useEffect(() => {
    setActiveEditId(null);
    setVersion(null);
    setActiveScheduledEdit(null);
    editClose.current = null;
    scheduledClose.current = null;
  }, [chatId]);

  const openMessageEdit = useCallback((id: number, expected: number | null, onClose: Close) => {
    setActiveScheduledEdit(null);
    scheduledClose.current = null;
    setActiveEditId(id);
    setVersion(expected);
    editClose.current = onClose;
  }, []);

  const endMessageEdit = useCallback(() => {
    setActiveEditId(null);
    setVersion(null);
  }, []);

  const openScheduledEdit = useCallback((record: ScheduledEdit, onClose: Close) => {
    setActiveEditId(null);
    editClose.current = null;
    setActiveScheduledEdit(record);
    scheduledClose.current = onClose;
  }, []);

  const endScheduledEdit = useCallback(() => setActiveScheduledEdit(null), []);

  const cancelEdit = useCallback(() => {
    if (activeScheduledEdit) {
      const close = scheduledClose.current;
      scheduledClose.current = null;
      setActiveScheduledEdit(null);
      close?.();
      scheduledEditRequest.dismiss();
      clearState();
      return;
    }
    const close = editClose.current;
    editClose.current = null;
    setActiveEditId(null);
    setVersion(null);
    close?.();
  }, [activeScheduledEdit, clearState]);

  /** A saved message edit: the mode ends, the composer empties, then the opener hears of it. */
  const finishMessageEdit = useCallback(() => {
    const close = editClose.current;
    editClose.current = null;
    setActiveEditId(null);
    setVersion(null);
    clearState();
    close?.();
  }, [clearState]);

  /** A saved scheduled edit, the same way. */
  const finishScheduledEdit = useCallback(() => {
    const close = scheduledClose.current;
    scheduledClose.current = null;
    setActiveScheduledEdit(null);
    clearState();
    close?.();
  }, [clearState]);

  const editMode: EditMode = activeScheduledEdit ? 'scheduled' : activeEditId !== null ? 'message' : null;

  return {
    activeEditId,
    version,
    activeScheduledEdit,
    editMode,
    isEditing: editMode !== null,
    openMessageEdit,
    endMessageEdit,
    openScheduledEdit,
    endScheduledEdit,
    cancelEdit,
    finishMessageEdit,
    finishScheduledEdit,
  };
}
