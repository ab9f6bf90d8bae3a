// The files of the message: adding them (picked, pasted, dropped) through one upload at a time, removing them
// from their group, and the files dropped on the chat window.
import { useCallback, useEffect, useMemo, useRef, type SetStateAction } from 'react';
import { useStore } from 'react-redux';
import { composerFileKeyOf } from '../../../api/decoders/file';
import { getApiErrorMessage } from '../../../api/errors';
import { asRecord } from '../../../api/records';
import { deleteUploadedFiles, uploadChatFiles } from '../../../api/upload';
import { positiveInteger } from '../../../lib/values';
import type { AppStore, RootState } from '../../../store';
import { toast } from '../../../tolvane/ui';
import { fitToRoom, MAX_COMPOSER_FILES } from './attachmentModel';
import { FILE_TEXTS } from './attachmentTexts';
import { composerFileDrop } from './requestChannels';
import { SEND_TEXTS } from './sendRoad';
import type { Generations } from './useComposerGenerations';

export interface ComposerFilesDeps {
  chatId: string;
  gid: number;
  generations: Generations;
  currentFiles: () => unknown[];
  setFiles: (next: SetStateAction<unknown[]>) => void;
  setGid: (gid: number) => void;
  lengthUploadFiles: number;
  setLengthUploadFiles: (count: number) => void;
}

/** Answers true, with a notice of why, when files may not be added to this chat now. */
function refusedForFiles(chatId: string, acl: RootState['chatAcl']): boolean {
  if (!chatId) {
    toast.warning(SEND_TEXTS.chooseChat);
    return true;
  }
  if (acl.status === 'loading') {
    toast.message(SEND_TEXTS.checkingAccess);
    return true;
  }
  if (acl.status === 'success' && acl.capabilities.write === false) {
    toast.error(SEND_TEXTS.noWrite);
    return true;
  }
  if (asRecord(acl.features)?.attachments === false) {
    toast.error(FILE_TEXTS.noAttachments);
    return true;
  }
  return false;
}

interface UploadToken {
  chatId: string;
  chatGeneration: number;
}

export function useComposerFiles(deps: ComposerFilesDeps) {
  const store = useStore() as AppStore;
  const latest = useRef(deps);
  latest.current = deps;
  const inFlight = useRef<UploadToken | null>(null);
  const { generations, currentFiles, setFiles, setGid, setLengthUploadFiles } = deps;

  /** Whether a completion started now may still change this composer. */
  const captureGenerations = useCallback(() => {
    const chatAtStart = latest.current.chatId;
    const chatGeneration = generations.chat.current;
    const editGeneration = generations.edit.current;
    return () =>
      latest.current.chatId === chatAtStart &&
      generations.chat.current === chatGeneration &&
      generations.edit.current === editGeneration;
  }, [generations]);

  const sendFiles = useCallback(
    async (given: readonly File[]): Promise<void> => {
      const chatId = latest.current.chatId;
      if (refusedForFiles(chatId, store.getState().chatAcl)) return;
      const { kept, cut } = fitToRoom(given, currentFiles().length);
      if (cut > 0) toast.warning(FILE_TEXTS.cutFiles(cut));
      if (!kept.length) return;
      const running = inFlight.current;
      if (running && running.chatId === chatId && running.chatGeneration === generations.chat.current) {
        toast.message(FILE_TEXTS.waitCurrentUpload);
        return;
      }
      const token: UploadToken = { chatId, chatGeneration: generations.chat.current };
      inFlight.current = token;
      const holds = captureGenerations();
      setLengthUploadFiles(kept.length);
      try {
        const answer = await uploadChatFiles({ files: kept, gid: latest.current.gid, sessionId: chatId });
        const answered: unknown = asRecord(answer)?.files;
        if (!Array.isArray(answered)) throw new Error(FILE_TEXTS.noFileList);
        if (!holds()) return;
        setGid(positiveInteger(answer.group_id) ?? positiveInteger(answer.gid) ?? 0);
        setFiles((files) => [...files, ...(answered as unknown[])].slice(0, MAX_COMPOSER_FILES));
      } catch (error) {
        if (holds()) toast.error(getApiErrorMessage(error, FILE_TEXTS.uploadFailed));
      } finally {
        if (holds()) setLengthUploadFiles(0);
        if (inFlight.current === token) inFlight.current = null;
      }
    },
    [captureGenerations, currentFiles, generations, setFiles, setGid, setLengthUploadFiles, store],
  );

  const handleFileRemove = useCallback(
    async (index: number): Promise<void> => {
      const file = currentFiles()[index];
      if (file === undefined) return;
      const holds = captureGenerations();
      try {
        await deleteUploadedFiles({ gid: latest.current.gid, file: composerFileKeyOf(file) });
      } catch (error) {
        toast.error(getApiErrorMessage(error, FILE_TEXTS.removeFailed));
        return;
      }
      if (!holds()) return;
      const rest = currentFiles().filter((entry) => entry !== file);
      setFiles(rest);
      if (!rest.length) setGid(0);
    },
    [captureGenerations, currentFiles, setFiles, setGid],
  );

  // Files dropped on the chat window: one batch at a time, the channel emptied after each.
  const sendLatest = useRef(sendFiles);
  sendLatest.current = sendFiles;
  useEffect(() => {
    let adding = false;
    return composerFileDrop.subscribe((dropped) => {
      if (adding || !dropped?.length) return;
      adding = true;
      void sendLatest.current(dropped).finally(() => {
        adding = false;
        composerFileDrop.setValue([]);
      });
    });
  }, []);

  return { sendFiles, handleFileRemove };
}

/** The previews' view of the files: the list, removal by index and the number of files being uploaded. */
export function usePreviewFiles(
  files: unknown[],
  handleFileRemove: (index: number) => Promise<void>,
  lengthUploadFiles: number,
) {
  return useMemo(() => ({ files, handleFileRemove, lengthUploadFiles }), [files, handleFileRemove, lengthUploadFiles]);
}
