// Files for the quick form: from the file input, a drop carrying files and a paste carrying files. Each batch is one
// upload into the form's files group; the answer's files are appended and its group id kept.
import { useCallback, useRef, useState, type ClipboardEvent, type DragEvent } from 'react';
import { isImageFile, type TaskFile } from '../../api/decoders/taskBoard';
import { deleteUploadedFiles } from '../../api/upload';
import { uploadTaskFiles } from './taskApi';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';

const carriesFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes('Files');

export function useTaskFileUploads(onError: (text: string) => void) {
  const [files, setFiles] = useState<TaskFile[]>([]);
  const [groupId, setGroupId] = useState<number | undefined>(undefined);
  const [inFlight, setInFlight] = useState(0);
  const [dragDepth, setDragDepth] = useState(0);
  const group = useRef<number | undefined>(undefined);

  const reset = useCallback((nextFiles: TaskFile[], nextGroup: number | undefined) => {
    setFiles(nextFiles);
    setGroupId(nextGroup);
    group.current = nextGroup;
  }, []);

  const upload = useCallback(
    async (list: FileList | File[] | null | undefined) => {
      const batch = Array.from(list ?? []).filter((file) => file.size > 0);
      if (batch.length === 0) return;
      setInFlight((count) => count + batch.length);
      try {
        const answer = await uploadTaskFiles(batch, group.current);
        setFiles((current) => [...current, ...answer.files]);
        if (answer.groupId) {
          group.current = answer.groupId;
          setGroupId(answer.groupId);
        }
      } catch (error) {
        onError(error instanceof Error && error.message ? error.message : T.uploadFailed);
      } finally {
        setInFlight((count) => count - batch.length);
      }
    },
    [onError],
  );

  /** Removes the file from its upload group on the server, then from the list; false when that failed. */
  const remove = useCallback(
    async (file: TaskFile): Promise<boolean> => {
      if (group.current) {
        try {
          const answer = (await deleteUploadedFiles({
            gid: group.current,
            file: isImageFile(file) && file.medium ? file.medium : file.url,
          })) as { success?: unknown } | null;
          if (answer && answer.success === false) throw new Error(T.removeFailed);
        } catch {
          onError(T.removeFailed);
          return false;
        }
      }
      setFiles((current) => current.filter((item) => item !== file));
      return true;
    },
    [onError],
  );

  const dropHandlers = {
    onDragEnter: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      setDragDepth((depth) => depth + 1);
    },
    onDragOver: (event: DragEvent) => {
      if (carriesFiles(event)) event.preventDefault();
    },
    onDragLeave: (event: DragEvent) => {
      if (carriesFiles(event)) setDragDepth((depth) => Math.max(0, depth - 1));
    },
    onDrop: (event: DragEvent) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      setDragDepth(0);
      void upload(event.dataTransfer.files);
    },
    onPaste: (event: ClipboardEvent) => {
      const pasted = Array.from(event.clipboardData?.files ?? []);
      if (pasted.length === 0) return;
      event.preventDefault();
      void upload(pasted);
    },
  };

  return { files, groupId, inFlight, dragging: dragDepth > 0, upload, remove, reset, dropHandlers };
}
