// The upload dialog of the lite modal: collects files from the drop zone, the picker, the clipboard or a link,
// checks them, and hands them to the caller's `onSuccess`, showing the progress the caller reports.
import { FileText, Link2, Trash2, UploadCloud } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type DragEvent } from 'react';
import { cn } from '../cn';
import { UI_TEXTS } from '../texts';
import { toast } from '../toast';
import type { UploadFileRequest, UploadState } from './queue';
import {
  acceptList,
  addedText,
  fileNameFromUrl,
  fileTypeLabel,
  formatUploadSize,
  isLinkFieldKeyAllowed,
  statusChipText,
  uploadRefusal,
} from './uploadRules';

const T = UI_TEXTS.upload;

export interface UploadFileDialogProps {
  request: UploadFileRequest;
  onClose: () => void;
  onBusyChange?: (busy: boolean) => void;
}

function sameFile(a: File, b: File): boolean {
  return a.name === b.name && a.size === b.size;
}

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

export function UploadFileDialog({ request, onClose, onBusyChange }: UploadFileDialogProps) {
  const accept = useMemo(() => acceptList(request.accept), [request.accept]);
  const multiple = request.multiple !== false;
  const [files, setFiles] = useState<File[]>([]);
  const [progress, setProgress] = useState<UploadState | null>(null);
  const [working, setWorking] = useState(false);
  const [link, setLink] = useState('');
  const [fetching, setFetching] = useState(false);
  const [dragOver, setDragOver] = useState(false);
  const pickerRef = useRef<HTMLInputElement>(null);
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
      const current = filesRef.current;
      let next: File[];
      let added: File[];
      if (multiple) {
        added = accepted.filter(
          (file, index) =>
            !current.some((known) => sameFile(known, file)) &&
            !accepted.slice(0, index).some((known) => sameFile(known, file)),
        );
        next = [...current, ...added];
      } else {
        added = accepted.slice(-1).filter((file) => !current.some((known) => sameFile(known, file)));
        next = added.length ? added : current;
      }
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

  const remove = (index: number) => {
    if (working) return;
    const next = files.filter((_, at) => at !== index);
    filesRef.current = next;
    setFiles(next);
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragOver(false);
    addFiles(Array.from(event.dataTransfer?.files ?? []));
  };

  const summary = progress
    ? `${T.sent}${progress.completed}${T.of}${progress.total}${progress.failed > 0 ? `${T.errors}${progress.failed}` : ''}`
    : files.length
      ? `${T.files}${files.length}`
      : T.none;

  return (
    <div className={cn('qz-ui-upload', working && 'qz-ui-upload--working')}>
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

      <div className="qz-ui-upload__summary" aria-live="polite">
        {summary}
      </div>

      {files.length ? (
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
                  onClick={() => remove(index)}
                >
                  <Trash2 size={16} aria-hidden="true" />
                </button>
              </li>
            );
          })}
        </ul>
      ) : null}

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
