// One row of the document list: a file with an address (the card opens it, the button downloads it), a file
// without one, or a file the server has not fetched yet (the card asks it to).
import { CloudDownload, Download, FileCheck2, FileX2, LoaderCircle, RotateCw } from 'lucide-react';
import type { MouseEvent } from 'react';
import { runFileAction, useDownloadedFileStatus, type FileContext } from '../../../desktop/files';
import { safeExternalUrl, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { cn } from '../../../tolvane/ui/cn';
import {
  displayNameOf,
  documentSubtitle,
  extensionBadge,
  isMaterializable,
  loadableUrl,
  pendingSubtitle,
  splitFileName,
  type AttachmentFile,
  type MaterializeState,
} from './fileModel';
import { fileToneOf } from './fileTone';
import { openDocument } from './fileOpen';
import { actionLabel, ATTACHMENT_TEXTS } from './texts';

const ICON = { size: 18, strokeWidth: 1.9, 'aria-hidden': true } as const;

function FileTile({ name, type, state }: { name: string; type: string; state?: 'pending' | MaterializeState | 'off' }) {
  const badge = extensionBadge(name);
  const overlay =
    state === 'loading' ? (
      <LoaderCircle className="qz-msg-doc__spin" {...ICON} />
    ) : state === 'failed' ? (
      <RotateCw {...ICON} />
    ) : state === 'pending' ? (
      <CloudDownload {...ICON} />
    ) : state === 'off' ? (
      <FileX2 {...ICON} />
    ) : null;
  return (
    <span className={cn('qz-msg-doc__tile', `qz-msg-doc__tile--${fileToneOf(name, type)}`)} aria-hidden="true">
      {overlay ?? <span className="qz-msg-doc__badge">{badge || type.slice(0, 4).toUpperCase() || '···'}</span>}
    </span>
  );
}

/** The name with its extension kept in view when the base is cut. */
function FileName({ name }: { name: string }) {
  const { base, extension } = splitFileName(name);
  return (
    <span className="qz-msg-doc__name" title={name}>
      <span className="qz-msg-doc__base">{base}</span>
      {extension ? <span className="qz-msg-doc__ext">.{extension}</span> : null}
    </span>
  );
}

interface RowProps {
  file: AttachmentFile;
  context: FileContext;
}

export function AvailableDocument({ file, context }: RowProps) {
  const { status } = useDownloadedFileStatus(file.record);
  const name = displayNameOf(file);
  // The link's own address (kept for Ctrl/Cmd+click) only when the shared check lets it open.
  const href = safeExternalUrl(loadableUrl(file.url, resolveApiUrl), { schemes: WEB_LINK_SCHEMES });
  const title =
    status === 'saved'
      ? ATTACHMENT_TEXTS.openSavedTitle
      : status === 'busy'
        ? ATTACHMENT_TEXTS.busyTitle
        : ATTACHMENT_TEXTS.downloadTitle;
  const action =
    status === 'saved'
      ? ATTACHMENT_TEXTS.open
      : status === 'busy'
        ? ATTACHMENT_TEXTS.downloading
        : ATTACHMENT_TEXTS.download;
  const onOpen = (event: MouseEvent) => {
    if (href && (event.ctrlKey || event.metaKey)) return;
    event.preventDefault();
    void openDocument(file, context);
  };
  const body = (
    <>
      <FileTile name={name} type={file.type} />
      <span className="qz-msg-doc__text">
        <FileName name={name} />
        <span className="qz-msg-doc__subtitle">{documentSubtitle(file)}</span>
      </span>
    </>
  );
  return (
    <div className="qz-msg-doc" data-qz-doc-state={status}>
      {href ? (
        <a
          className="qz-msg-doc__card"
          href={href}
          target="_blank"
          rel="noreferrer noopener"
          data-qz-file-id={file.id}
          onClick={onOpen}
        >
          {body}
        </a>
      ) : (
        <button type="button" className="qz-msg-doc__card" data-qz-file-id={file.id} onClick={onOpen}>
          {body}
        </button>
      )}
      <button
        type="button"
        className="qz-msg-doc__action"
        title={title}
        aria-label={actionLabel(action, name)}
        aria-busy={status === 'busy' || undefined}
        data-qz-file-id={file.id}
        onClick={() => void runFileAction('download', file.record, context)}
      >
        {status === 'busy' ? (
          <LoaderCircle className="qz-msg-doc__spin" {...ICON} />
        ) : status === 'saved' ? (
          <FileCheck2 {...ICON} />
        ) : (
          <Download {...ICON} />
        )}
      </button>
    </div>
  );
}

export function UnavailableDocument({ file }: { file: AttachmentFile }) {
  const name = displayNameOf(file);
  return (
    <div className="qz-msg-doc qz-msg-doc--off">
      <div className="qz-msg-doc__card" data-qz-file-id={file.id} aria-disabled="true">
        <FileTile name={name} type={file.type} state="off" />
        <span className="qz-msg-doc__text">
          <FileName name={name} />
          <span className="qz-msg-doc__subtitle">{ATTACHMENT_TEXTS.unavailable}</span>
        </span>
      </div>
    </div>
  );
}

interface PendingProps {
  file: AttachmentFile;
  state: MaterializeState;
  onMaterialize: () => void;
}

export function PendingDocument({ file, state, onMaterialize }: PendingProps) {
  const name = displayNameOf(file);
  const can = isMaterializable(file);
  const loading = state === 'loading';
  return (
    <div className={cn('qz-msg-doc qz-msg-doc--pending', !can && 'qz-msg-doc--off')} data-qz-doc-state={state}>
      <button
        type="button"
        className="qz-msg-doc__card"
        title={can ? ATTACHMENT_TEXTS.materializeTitle : ATTACHMENT_TEXTS.notFetchedTitle}
        aria-disabled={!can || loading ? 'true' : undefined}
        aria-busy={loading || undefined}
        data-qz-file-id={file.id}
        onClick={can && !loading ? onMaterialize : undefined}
      >
        <FileTile name={name} type={file.type} state={can ? (state === 'idle' ? 'pending' : state) : 'off'} />
        <span className="qz-msg-doc__text">
          <FileName name={name} />
          <span
            className={cn(
              'qz-msg-doc__subtitle',
              can && state === 'idle' && 'qz-msg-doc__subtitle--action',
              state === 'failed' && 'qz-msg-doc__subtitle--failed',
            )}
          >
            {pendingSubtitle(file, state)}
          </span>
        </span>
      </button>
    </div>
  );
}
