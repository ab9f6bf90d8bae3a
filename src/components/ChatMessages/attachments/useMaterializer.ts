// Fetching a pending file on request: the row's state, the store patch, then the fetched file opened (an image in
// the viewer, another file with the shell's file action). Failures show our text; the backend's goes to the log.
import { useCallback, useState } from 'react';
import { messageFilesOf } from '../../../api/decoders/file';
import type { AnyRecord } from '../../../api/records';
import { isNativeShell, pickFileByName, runFileAction, type FileContext } from '../../../desktop/files';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { positiveNumber } from '../../../lib/values';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { patchMessageFiles } from '../../../store/chatMessagesSlice';
import { useAppDispatch } from '../../../store/hooks';
import { toast } from '../../../tolvane/ui/toast';
import type { MediaSlide } from '../../MediaViewer/slides';
import { chatMessageIdOf } from '../timelineModel';
import { imageFilesOf, loadableUrl, type AttachmentFile, type MaterializeState } from './fileModel';
import { mediaSlidesOf } from './imageModel';
import { requestMaterialize, type MaterializedFiles } from './materialize';
import { ATTACHMENT_TEXTS } from './texts';

type OpenImages = (slides: MediaSlide[], index: number) => void;

function openFetched(clicked: AttachmentFile, result: MaterializedFiles, sessionId: string, openImages: OpenImages) {
  const fresh = messageFilesOf(result.files);
  const picked = pickFileByName(
    fresh.map((file) => file.record),
    clicked.record.name,
  );
  const file = fresh.find((entry) => entry.record === picked);
  if (!file) {
    toast.info(ATTACHMENT_TEXTS.pickAgain);
    return;
  }
  const context: FileContext = { sessionId, messageId: result.messageId, files: fresh.map((entry) => entry.record) };
  const images = imageFilesOf(fresh);
  const index = images.indexOf(file);
  if (index >= 0) {
    openImages(mediaSlidesOf(images, context, resolveApiUrl), index);
    return;
  }
  if (isNativeShell()) {
    void runFileAction('open', file.record, context);
    return;
  }
  const href = loadableUrl(file.url, resolveApiUrl);
  if (href) openSafeLink(href, { schemes: WEB_LINK_SCHEMES });
}

export function useMaterializer(message: AnyRecord, sessionId: string, openImages: OpenImages) {
  const dispatch = useAppDispatch();
  const [states, setStates] = useState<ReadonlyMap<string, MaterializeState>>(() => new Map());
  const setState = useCallback((key: string, state: MaterializeState) => {
    setStates((now) => {
      const next = new Map(now);
      if (state === 'idle') next.delete(key);
      else next.set(key, state);
      return next;
    });
  }, []);

  const materialize = useCallback(
    async (file: AttachmentFile, key: string) => {
      if (!sessionId) {
        toast.error(ATTACHMENT_TEXTS.noChat);
        return;
      }
      const messageId = positiveNumber(message.id) ?? 0;
      const chatMessageId = chatMessageIdOf(message);
      if (!Number.isSafeInteger(messageId) || (messageId <= 0 && chatMessageId <= 0)) {
        toast.error(ATTACHMENT_TEXTS.noMessage);
        return;
      }
      setState(key, 'loading');
      let result: MaterializedFiles;
      try {
        result = await requestMaterialize({ sessionId, messageId, chatMessageId });
      } catch (error) {
        console.warn('[DE Zavu] file fetch failed:', error instanceof Error ? error.message : String(error));
        setState(key, 'failed');
        toast.error(ATTACHMENT_TEXTS.materializeFailed);
        return;
      }
      dispatch(
        patchMessageFiles({ messageId: result.messageId, files: result.files, filesGroupId: result.filesGroupId }),
      );
      setState(key, 'idle');
      openFetched(file, result, sessionId, openImages);
    },
    [dispatch, message, openImages, sessionId, setState],
  );

  const stateOf = (key: string): MaterializeState => states.get(key) ?? 'idle';
  return { materialize, stateOf };
}
