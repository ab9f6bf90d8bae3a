// The document list of a bubble: documents, audio and video files, and every file the server has not fetched
// yet. Each file element carries its file id, so it can be dragged out of the window.
import { memo, useMemo } from 'react';
import type { AnyRecord } from '../../../api/records';
import { FileDragArea } from '../../../desktop/filedrag/FileDragArea';
import type { FileContext } from '../../../desktop/files';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { useTimelineContext } from '../timelineContext';
import { AvailableDocument, PendingDocument, UnavailableDocument } from './DocumentRow';
import { attachmentsOf, documentKindOf, hasFiles, loadableUrl } from './fileModel';
import { ATTACHMENT_TEXTS } from './texts';
import { useMaterializer } from './useMaterializer';
import { useImageViewer } from './viewer';
import './attachments.css';

function MessageDocumentsInner({ message }: { message: AnyRecord }) {
  const { chatId } = useTimelineContext();
  const viewer = useImageViewer();
  const { materialize, stateOf } = useMaterializer(message, chatId, viewer.open);
  const { files, documents } = useMemo(() => attachmentsOf(message.files), [message.files]);
  const records = useMemo(() => documents.map((file) => file.record), [documents]);
  const context = useMemo<FileContext>(
    () => ({ sessionId: chatId, messageId: message.id as FileContext['messageId'], files: files.map((f) => f.record) }),
    [chatId, message.id, files],
  );
  // The viewer stays mounted after the list empties: a fetched image leaves the list for the image block.
  if (!documents.length) return viewer.element;
  return (
    <div className="qz-msg-docs" role="group" aria-label={ATTACHMENT_TEXTS.documents}>
      <FileDragArea files={records} context={context}>
        {documents.map((file, index) => {
          const key = `${file.id}#${index}`;
          const kind = documentKindOf(file);
          if (kind === 'pending') {
            return (
              <PendingDocument
                key={key}
                file={file}
                state={stateOf(key)}
                onMaterialize={() => void materialize(file, key)}
              />
            );
          }
          if (kind === 'available' && loadableUrl(file.url, resolveApiUrl)) {
            return <AvailableDocument key={key} file={file} context={context} />;
          }
          return <UnavailableDocument key={key} file={file} />;
        })}
      </FileDragArea>
      {viewer.element}
    </div>
  );
}

export const MessageDocuments = memo(function MessageDocuments({ message }: { message: AnyRecord }) {
  return hasFiles(message) ? <MessageDocumentsInner message={message} /> : null;
});
