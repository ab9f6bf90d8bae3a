// Deleting from the bubble: the question first, then the timeline's delete. The bubble hides while it runs and
// comes back when the deletion failed.
import { useCallback, useState } from 'react';
import type { AnyRecord } from '../../api/records';
import { BUBBLE_TEXTS, deleteConfirmTitle } from './bubbleModel';
import { useTimelineContext } from './timelineContext';

export type MessageDeleteFn = (messageId: number) => boolean | Promise<boolean>;

export function useConfirmDelete(message: AnyRecord, messageDelete: MessageDeleteFn | undefined, before: () => void) {
  const context = useTimelineContext();
  const [deleting, setDeleting] = useState(false);
  const id = Number(message.id);

  const confirmDelete = useCallback(async () => {
    before();
    if (!messageDelete) return;
    const confirmed = await context.confirm({
      title: deleteConfirmTitle(message),
      confirmLabel: BUBBLE_TEXTS.deleteConfirm,
      cancelLabel: BUBBLE_TEXTS.deleteCancel,
      tone: 'danger',
    });
    if (!confirmed) return;
    setDeleting(true);
    let removed = false;
    try {
      removed = await messageDelete(id);
    } catch {
      removed = false;
    }
    if (!removed) setDeleting(false);
  }, [before, context, id, message, messageDelete]);

  return { deleting, confirmDelete };
}
