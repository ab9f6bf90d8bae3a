// The upload dialog's parts: the drop zone with the file picker, the link field, and the list of chosen files.
import { FileText, Link2, Trash2, UploadCloud } from 'lucide-react';
import { useEffect, useRef, useState, type DragEvent } from 'react';
import { cn } from '../cn';
import { UI_TEXTS } from '../texts';
import { toast } from '../toast';
import type { UploadState } from './queue';
import { fileNameFromUrl, fileTypeLabel, formatUploadSize, isLinkFieldKeyAllowed, statusChipText } from './uploadRules';

const T = UI_TEXTS.upload;

type AddFiles = (incoming: File[], announce?: 'count' | 'silent') => number;

function FilePreview({ file }: { file: File }) {
  const isImage = file.type.startsWith('image/');
  const holder = useRef<HTMLSpanElement>(null);
  const [near, setNear] = useState(false);
  const [url, setUrl] = useState<string | null>(null);
  const [broken, setBroken] = useState(false);

  useEffect(() => {
    if (!isImage || near) return;
    const element = holder.current;
    if (!element || typeof IntersectionObserver === 'undefined') {
      setNear(true);
      return;
    }
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setNear(true);
      },
      { rootMargin: '120px' },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [isImage, near]);

  useEffect(() => {
    if (!near || typeof URL.createObjectURL !== 'function') return;
    const objectUrl = URL.createObjectURL(file);
    setUrl(objectUrl);
    return () => URL.revokeObjectURL(objectUrl);
  }, [near, file]);

  return (
    <span ref={holder} className="qz-ui-upload__preview" aria-hidden="true">
      {url && !broken ? <img src={url} alt="" onError={() => setBroken(true)} /> : <FileText size={20} />}
    </span>
  );
}

interface DropZoneProps {
  working: boolean;
  multiple: boolean;
  accept: string[];
  addFiles: AddFiles;
}

/** Click, Enter or Space opens the picker; files dropped here are added. */
export function UploadDropZone({ working, multiple, accept, addFiles }: DropZoneProps) {
  const [dragOver, setDragOver] = useState(false);
  const pickerRef = useRef<HTMLInputElement>(null);

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragOver(false);
    addFiles(Array.from(event.dataTransfer?.files ?? []));
  };

  return (
    <div
      role="button"
      tabIndex={working ? -1 : 0}
      aria-disabled={working || undefined}
      className={cn('qz-ui-upload__drop', dragOver && 'qz-ui-upload__drop--over')}
      onClick={() => !working && pickerRef.current?.click()}
      onKeyDown={(event) => {
        if ((event.key === 'Enter' || event.key === ' ') && !working) {
          event.preventDefault();
          pickerRef.current?.click();
        }
      }}
      onDragOver={(event) => {
        event.preventDefault();
        if (!working) setDragOver(true);
      }}
      onDragLeave={() => setDragOver(false)}
      onDrop={onDrop}
    >
      <span className="qz-ui-upload__drop-icon">
        <UploadCloud size={24} aria-hidden="true" />
      </span>
      <span className="qz-ui-upload__drop-title">{T.dropTitle}</span>
      <span className="qz-ui-upload__drop-hint">{T.dropHint}</span>
      <input
        ref={pickerRef}
        type="file"
        hidden
        data-testid="qz-upload-picker"
        multiple={multiple}
        accept={accept.join(',') || undefined}
        disabled={working}
        onChange={(event) => {
          addFiles(Array.from(event.currentTarget.files ?? []));
          event.currentTarget.value = '';
        }}
      />
    </div>
  );
}

/** A file fetched from an address typed or pasted here (the field takes no other typing). */
export function UploadLinkField({ working, addFiles }: { working: boolean; addFiles: AddFiles }) {
  const [link, setLink] = useState('');
  const [fetching, setFetching] = useState(false);

  const fetchLink = async () => {
    const address = link.trim();
    if (!address || fetching || working) return;
    setFetching(true);
    try {
      const response = await fetch(address);
      if (!response.ok) throw new Error(String(response.status));
      const blob = await response.blob();
      const file = new File([blob], fileNameFromUrl(address), { type: blob.type });
      if (addFiles([file], 'silent') > 0) {
        toast.success(`${file.name}${T.addedByLink}`);
        setLink('');
      }
    } catch {
      toast.error(T.linkFailed);
    } finally {
      setFetching(false);
    }
  };

  return (
    <div className="qz-ui-upload__link">
      <span className="qz-ui-upload__link-icon" aria-hidden="true">
        <Link2 size={16} />
      </span>
      <input
        className="qz-ui-input qz-ui-upload__link-input"
        placeholder={T.linkPlaceholder}
        aria-label={T.linkPlaceholder}
        value={link}
        disabled={working}
        onChange={(event) => setLink(event.currentTarget.value)}
        onKeyDown={(event) => {
          if (!isLinkFieldKeyAllowed(event)) event.preventDefault();
          else if (event.key === 'Enter') void fetchLink();
        }}
      />
      <button
        type="button"
        className="qz-ui-tone qz-ui-tone--secondary qz-ui-tone--md"
        disabled={!link.trim() || fetching || working}
        onClick={() => void fetchLink()}
      >
        {T.linkFetch}
      </button>
    </div>
  );
}

interface FileListProps {
  files: File[];
  progress: UploadState | null;
  working: boolean;
  onRemove: (index: number) => void;
}

/** Each chosen file with its preview, type, size, upload status and progress, and its remove button. */
export function UploadFileList({ files, progress, working, onRemove }: FileListProps) {
  return (
    <ul className="qz-ui-upload__list">
      {files.map((file, index) => {
        const item = progress?.items[index];
        const percent = item?.status === 'uploaded' ? 100 : Math.max(0, Math.min(100, item?.progress ?? 0));
        return (
          <li key={`${file.name}:${file.size}`} className="qz-ui-upload__item">
            <FilePreview file={file} />
            <div className="qz-ui-upload__meta">
              <span className="qz-ui-upload__name" title={file.name}>
                {file.name}
              </span>
              <span className="qz-ui-upload__facts">
                <span className="qz-ui-upload__type">{fileTypeLabel(file)}</span>
                <span className="qz-ui-upload__size">{formatUploadSize(file.size)}</span>
                <span className={cn('qz-ui-upload__chip', `qz-ui-upload__chip--${item?.status ?? 'queued'}`)}>
                  {statusChipText(item)}
                </span>
              </span>
              <span className="qz-ui-upload__bar" aria-hidden="true">
                <span style={{ width: `${percent}%` }} />
              </span>
              {item?.error ? <span className="qz-ui-upload__error">{item.error}</span> : null}
            </div>
            <button
              type="button"
              className="qz-ui-icon-btn qz-ui-icon-btn--ghost qz-ui-icon-btn--sm qz-ui-icon-btn--danger"
              aria-label={`${UI_TEXTS.remove} ${file.name}`}
              disabled={working}
              onClick={() => onRemove(index)}
            >
              <Trash2 size={16} aria-hidden="true" />
            </button>
          </li>
        );
      })}
    </ul>
  );
}
