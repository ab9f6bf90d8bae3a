// What the selection's actions do with the chosen messages: copy them as text, save them as an archive, delete
// them one after another. Each answers what the selection does next; the toasts are theirs.
import { exportMessages } from '../../api/exportJobs';
import type { AnyRecord } from '../../api/records';
import { copyTextToClipboard, saveBlobFile } from '../../desktop/files';
import { toast } from '../../tolvane/ui/toast';
import { selectionTextOf } from './selectionCopy';
import { isDeletedResult } from './selectionModel';
import { SELECTION_TEXTS as T } from './texts';

export const EXPORT_DEFAULT_NAME = 'ChatExport.zip';

export type RemoveMessageHandler = (messageId: number) => unknown;

const errorText = (error: unknown, fallback: string) =>
  error instanceof Error && error.message ? error.message : fallback;

/** Answers whether the text reached the clipboard. */
export async function copySelection(messages: readonly AnyRecord[]): Promise<boolean> {
  let copied = false;
  try {
    copied = await copyTextToClipboard(selectionTextOf(messages));
  } catch (error) {
    console.warn('selection copy failed', error);
  }
  if (copied) toast.success(messages.length > 1 ? T.copiedMany : T.copiedOne);
  else toast.error(T.copyFailed);
  return copied;
}

/** Answers whether the archive was saved. */
export async function exportSelection(sessionId: string, ids: readonly number[]): Promise<boolean> {
  try {
    const file = await exportMessages(sessionId, [...ids]);
    await saveBlobFile(file.blob, file.name, EXPORT_DEFAULT_NAME);
    toast.success(ids.length > 1 ? T.exportedMany : T.exportedOne);
    return true;
  } catch (error) {
    console.warn('selection export failed', error);
    toast.error(errorText(error, T.exportFailed));
    return false;
  }
}

/** Deletes one id after another; answers the ids that were not deleted. */
export async function deleteSelection(ids: readonly number[], remove: RemoveMessageHandler): Promise<number[]> {
  const failed: number[] = [];
  for (const id of ids) {
    let deleted = false;
    try {
      deleted = isDeletedResult(await remove(id));
    } catch (error) {
      console.warn('selection delete failed', id, error);
    }
    if (!deleted) failed.push(id);
  }
  if (failed.length) toast.error(T.deletePartly);
  else toast.success(ids.length > 1 ? T.deletedMany : T.deletedOne);
  return failed;
}
