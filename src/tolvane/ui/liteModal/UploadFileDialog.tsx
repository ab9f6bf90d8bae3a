// The upload dialog of the lite modal: collects files from the drop zone, the picker, the clipboard or a link,
// checks them, and hands them to the caller's `onSuccess`, showing the progress the caller reports.
import { cn } from '../cn';
import { UI_TEXTS } from '../texts';
import type { UploadFileRequest } from './queue';
import { UploadDropZone, UploadFileList, UploadLinkField } from './UploadParts';
import { useUploadDialog } from './useUploadDialog';

const T = UI_TEXTS.upload;

export interface UploadFileDialogProps {
  request: UploadFileRequest;
  onClose: () => void;
  onBusyChange?: (busy: boolean) => void;
}

export function UploadFileDialog({ request, onClose, onBusyChange }: UploadFileDialogProps) {
  const { accept, multiple, files, progress, working, addFiles, start, remove } = useUploadDialog(
    request,
    onClose,
    onBusyChange,
  );

  const summary = progress
    ? `${T.sent}${progress.completed}${T.of}${progress.total}${progress.failed > 0 ? `${T.errors}${progress.failed}` : ''}`
    : files.length
      ? `${T.files}${files.length}`
      : T.none;

  return (
    <div className={cn('qz-ui-upload', working && 'qz-ui-upload--working')}>
      <UploadDropZone working={working} multiple={multiple} accept={accept} addFiles={addFiles} />

      <UploadLinkField working={working} addFiles={addFiles} />

      <div className="qz-ui-upload__summary" aria-live="polite">
        {summary}
      </div>

      {files.length ? <UploadFileList files={files} progress={progress} working={working} onRemove={remove} /> : null}

      <div className="qz-ui-upload__footer">
        <button
          type="button"
          className="qz-ui-tone qz-ui-tone--primary qz-ui-tone--md"
          disabled={working}
          onClick={() => void start()}
        >
          {working ? T.working : T.done}
        </button>
      </div>
    </div>
  );
}
