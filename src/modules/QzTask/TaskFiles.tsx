// File thumbnails of a task: the card's strip (opening the full view outside) and the form's strip with its
// preview sheet. Every address opens only through the safe-link check.
import type { TaskFile } from '../../api/decoders/taskBoard';
import { fullViewOf, isImageFile, thumbnailOf } from '../../api/decoders/taskBoard';
import { resolveApiUrl } from '../../api/runtimeAccess';
import { openSafeLink, safeExternalUrl, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { Button, PlainButton } from '../../tolvane/ui';
import type { useTaskSheet } from './TaskSheet';
import type { useTaskFileUploads } from './useTaskFileUploads';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';

/** A file address made absolute on the backend; null unless it is a web address. */
export function taskFileUrl(value: string): string | null {
  if (!value) return null;
  const resolved = value.startsWith('/') && !value.startsWith('//') ? resolveApiUrl(value) : value;
  return safeExternalUrl(resolved, { schemes: WEB_LINK_SCHEMES, base: 'about:blank' });
}

export function openTaskFile(file: TaskFile): void {
  const href = taskFileUrl(fullViewOf(file));
  if (href) openSafeLink(href, { schemes: WEB_LINK_SCHEMES });
}

export const fileLabelOf = (file: TaskFile, index: number): string => file.alt_text || file.name || T.fileN(index + 1);

export function FileThumb({ file, index, size }: { file: TaskFile; index: number; size: number }) {
  const src = taskFileUrl(thumbnailOf(file));
  const label = fileLabelOf(file, index);
  return src ? (
    <img className="qz-task-thumb__img" src={src} alt={label} width={size} height={size} />
  ) : (
    <span className="qz-task-thumb__text" style={{ width: size, height: size }}>
      {T.fileShort}
    </span>
  );
}

export function FileSheetBody({ file }: { file: TaskFile }) {
  const full = taskFileUrl(fullViewOf(file));
  if (isImageFile(file) && full) {
    return <img className="qz-task-file-preview" src={full} alt={file.alt_text || file.name || T.file} />;
  }
  return (
    <div className="qz-task-file-row">
      <span>{file.name || T.file}</span>
      <span className="qz-task-muted qz-task-file-url">{file.url}</span>
      {full ? (
        <PlainButton className="qz-task-link" onClick={() => openSafeLink(full, { schemes: WEB_LINK_SCHEMES })}>
          {T.fileOpen}
        </PlainButton>
      ) : null}
    </div>
  );
}

/** The form's uploaded files (40-pixel thumbnails opening the file sheet) and the uploads in flight. */
export function TaskFileStrip({
  uploads,
  sheet,
}: {
  uploads: ReturnType<typeof useTaskFileUploads>;
  sheet: ReturnType<typeof useTaskSheet>;
}) {
  if (!uploads.files.length && !uploads.inFlight) return null;
  return (
    <div className="qz-task-strip">
      {uploads.files.map((file, index) => (
        <button
          key={`${file.url}-${index}`}
          type="button"
          className="qz-task-thumb"
          aria-label={file.name || T.file}
          onClick={() =>
            sheet.open({
              id: 'file',
              title: file.name || T.fileSheet,
              subtitle: file.date,
              body: (
                <div className="qz-task-file-sheet">
                  <FileSheetBody file={file} />
                  <Button
                    size="sm"
                    variant="destructive"
                    onClick={() => void uploads.remove(file).then((done) => done && sheet.close())}
                  >
                    {T.removeFile}
                  </Button>
                </div>
              ),
            })
          }
        >
          <FileThumb file={file} index={index} size={40} />
        </button>
      ))}
      {Array.from({ length: uploads.inFlight }, (_, index) => (
        <span key={`pending-${index}`} className="qz-task-thumb qz-task-thumb--pending" aria-hidden="true" />
      ))}
    </div>
  );
}
