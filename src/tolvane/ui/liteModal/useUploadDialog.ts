// The upload dialog's state: the chosen files (checked, without repeats), the request's own and pasted files,
// and the run through the caller's `onSuccess` with the progress it reports.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { toast } from '../toast';
import type { UploadFileRequest, UploadState } from './queue';
import { acceptList, addedText, uploadRefusal } from './uploadRules';

function sameFile(a: File, b: File): boolean {
  return a.name === b.name && a.size === b.size;
}

/** The files of `accepted` to add to `current`: new ones only, and only the last one for a single file. */
function filesToAdd(current: File[], accepted: File[], multiple: boolean): { added: File[]; next: File[] } {
  if (multiple) {
    const added = accepted.filter(
      (file, index) =>
        !current.some((known) => sameFile(known, file)) &&
        !accepted.slice(0, index).some((known) => sameFile(known, file)),
    );
    return { added, next: [...current, ...added] };
  }
  const added = accepted.slice(-1).filter((file) => !current.some((known) => sameFile(known, file)));
  return { added, next: added.length ? added : current };
}

export function useUploadDialog(
  request: UploadFileRequest,
  onClose: () => void,
  onBusyChange: ((busy: boolean) => void) | undefined,
) {
  const accept = useMemo(() => acceptList(request.accept), [request.accept]);
  const multiple = request.multiple !== false;
  const [files, setFiles] = useState<File[]>([]);
  const [progress, setProgress] = useState<UploadState | null>(null);
  const [working, setWorking] = useState(false);
  const filesRef = useRef<File[]>([]);
  filesRef.current = files;
  const workingRef = useRef(false);
  const autoStarted = useRef(false);

  useEffect(() => onBusyChange?.(working), [working, onBusyChange]);

  /** Checks and adds files; answers how many were added. */
  const addFiles = useCallback(
    (incoming: File[], announce: 'count' | 'silent' = 'count'): number => {
      if (workingRef.current) return 0;
      const accepted: File[] = [];
      for (const file of incoming) {
        const refusal = uploadRefusal(file, accept);
        if (refusal) {
          toast.error(refusal);
          continue;
        }
        accepted.push(file);
      }
      const { added, next } = filesToAdd(filesRef.current, accepted, multiple);
      if (added.length) {
        filesRef.current = next;
        setFiles(next);
        if (announce === 'count') toast.success(addedText(added.length));
      }
      return added.length;
    },
    [accept, multiple],
  );

  useEffect(() => {
    if (request.initialFiles?.length) addFiles(request.initialFiles, 'silent');
    // The request's own files are added once, when it is shown.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // Files pasted anywhere while the dialog is open are added like dropped ones.
  useEffect(() => {
    const onPaste = (event: ClipboardEvent) => {
      const pasted = Array.from(event.clipboardData?.files ?? []);
      if (!pasted.length) return;
      event.preventDefault();
      addFiles(pasted);
    };
    document.addEventListener('paste', onPaste);
    return () => document.removeEventListener('paste', onPaste);
  }, [addFiles]);

  const start = useCallback(async () => {
    if (workingRef.current) return;
    workingRef.current = true;
    setWorking(true);
    const chosen = filesRef.current;
    try {
      await request.onSuccess?.(chosen, [], { onUploadStateChange: (state) => setProgress({ ...state }) });
      workingRef.current = false;
      setWorking(false);
      onClose();
    } catch {
      // The caller reports its own failure; the dialog stays open so the user can retry or close it.
      workingRef.current = false;
      setWorking(false);
    }
  }, [request, onClose]);

  useEffect(() => {
    if (request.autoStart && files.length > 0 && !autoStarted.current) {
      autoStarted.current = true;
      void start();
    }
  }, [request.autoStart, files.length, start]);

  const remove = (index: number) => {
    if (working) return;
    const next = files.filter((_, at) => at !== index);
    filesRef.current = next;
    setFiles(next);
  };

  return { accept, multiple, files, progress, working, addFiles, start, remove };
}
