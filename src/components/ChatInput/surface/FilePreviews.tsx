// The files attached to the message: image thumbnails (opening the media viewer on the attached images),
// document icons (opening the document outside the page), a remove button on each and a spinner per file being
// uploaded.
import { FileText, Loader2, X } from 'lucide-react';
import { useMemo, useState } from 'react';
import { composerFileOf, type ComposerFile } from '../../../api/decoders/file';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { MediaViewer, type MediaSlide } from '../../MediaViewer';
import { FILE_TEXTS } from '../state/attachmentTexts';
import { backendUrl } from './backendUrls';
import './attachments.css';

export interface FilePreviewsProps {
  files: unknown[];
  handleFileRemove: (index: number) => Promise<void>;
  lengthUploadFiles: number;
}

interface Entry {
  raw: unknown;
  index: number;
  file: ComposerFile;
}

function DocumentTile({ file }: { file: Extract<ComposerFile, { type: 'doc' }> }) {
  const icon = backendUrl(file.icon);
  const href = backendUrl(file.url);
  return (
    <button
      type="button"
      className="qz-attach-file__open qz-attach-file__open--doc"
      title={file.name || FILE_TEXTS.document}
      disabled={!href}
      onClick={() => void openSafeLink(href, { schemes: WEB_LINK_SCHEMES })}
    >
      {icon ? (
        <img className="qz-attach-file__icon" src={icon} alt={FILE_TEXTS.document} />
      ) : (
        <FileText className="qz-attach-file__icon" size={28} role="img" aria-label={FILE_TEXTS.document} />
      )}
      {file.name ? <span className="qz-attach-file__name">{file.name}</span> : null}
    </button>
  );
}

export function FilePreviews({ files, handleFileRemove, lengthUploadFiles }: FilePreviewsProps) {
  const [viewer, setViewer] = useState<{ open: boolean; index: number }>({ open: false, index: 0 });
  const [removing, setRemoving] = useState<ReadonlySet<unknown>>(new Set());
  const entries = useMemo(
    () =>
      files.flatMap((raw, index): Entry[] => {
        const file = composerFileOf(raw);
        return file ? [{ raw, index, file }] : [];
      }),
    [files],
  );
  const images = useMemo(() => entries.filter((entry) => entry.file.type === 'img'), [entries]);
  const slides = useMemo<MediaSlide[]>(
    () =>
      images.map(({ file }) => {
        const image = file as Extract<ComposerFile, { type: 'img' }>;
        return {
          size: { small: backendUrl(image.small), medium: backendUrl(image.medium), large: backendUrl(image.large) },
        };
      }),
    [images],
  );
  if (!entries.length && lengthUploadFiles <= 0) return null;

  const remove = async (entry: Entry) => {
    setRemoving((current) => new Set(current).add(entry.raw));
    await handleFileRemove(entry.index);
    setRemoving((current) => {
      const next = new Set(current);
      next.delete(entry.raw);
      return next;
    });
  };

  return (
    <>
      <div className="qz-attach-files" role="list" aria-label={FILE_TEXTS.attached} data-qzchat-target="file-previews">
        {entries.map((entry) => {
          const { file } = entry;
          const imageIndex = images.indexOf(entry);
          return (
            <div
              key={file.type === 'img' ? `img:${file.medium}:${entry.index}` : `doc:${file.url}:${entry.index}`}
              className={`qz-attach-file qz-attach-file--${file.type}`}
              role="listitem"
              data-qzchat-file={file.type}
            >
              {file.type === 'img' ? (
                <button
                  type="button"
                  className="qz-attach-file__open"
                  aria-label={file.name || FILE_TEXTS.image}
                  onClick={() => setViewer({ open: true, index: imageIndex })}
                >
                  <img className="qz-attach-file__thumb" src={backendUrl(file.small)} alt="" />
                </button>
              ) : (
                <DocumentTile file={file} />
              )}
              <button
                type="button"
                className="qz-attach-file__remove"
                aria-label={FILE_TEXTS.remove}
                title={FILE_TEXTS.remove}
                disabled={removing.has(entry.raw)}
                onClick={() => void remove(entry)}
              >
                <X size={12} aria-hidden />
              </button>
            </div>
          );
        })}
        {Array.from({ length: Math.max(0, lengthUploadFiles) }, (_, index) => (
          <div
            key={`uploading:${index}`}
            className="qz-attach-file qz-attach-file--uploading"
            role="listitem"
            aria-label={FILE_TEXTS.uploading}
            aria-busy="true"
            data-qzchat-file="uploading"
          >
            <Loader2 className="qz-spin" size={20} aria-hidden />
          </div>
        ))}
      </div>
      <MediaViewer
        index={viewer.index}
        isOpen={viewer.open}
        slides={slides}
        setIsOpen={(open) => setViewer((current) => ({ ...current, open }))}
      />
    </>
  );
}
