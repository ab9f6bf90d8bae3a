// One file of the multi-file strip: thumbnail, name, type and size, download; settings, drag handle and delete
// in a top bar on hover or while dragged.
import { Download, FileText, GripVertical, Settings2, Trash2 } from 'lucide-react';
import type { DragEvent } from 'react';
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { cn } from '../../ui/cn';
import { cardFacts, cardThumb, imageSource, openDraftFile } from './fileFacts';
import { VARAVOZ_TEXTS as T } from './texts';

export interface FileCardProps {
  file: DraftFile;
  disabled: boolean;
  sortable: boolean;
  dragging: boolean;
  onSettings: (file: DraftFile) => void;
  onDelete: (file: DraftFile) => void;
  onDragStart: (file: DraftFile, event: DragEvent) => void;
  onDragOver: (file: DraftFile, event: DragEvent) => void;
  onDragEnd: () => void;
  /** Moves the card one place back or forward (the handle's arrow keys). */
  onMove: (file: DraftFile, step: -1 | 1) => void;
}

export function FileCard({
  file,
  disabled,
  sortable,
  dragging,
  onSettings,
  onDelete,
  onDragStart,
  onDragOver,
  onDragEnd,
  onMove,
}: FileCardProps) {
  const thumb = imageSource(cardThumb(file));
  const facts = cardFacts(file);
  return (
    <li
      className={cn('qz-varavoz-card', dragging && 'is-dragging')}
      data-fileid={file.fileid}
      onDragOver={(event) => onDragOver(file, event)}
    >
      <div className="qz-varavoz-card__bar">
        <button
          type="button"
          className="qz-varavoz-icon-button"
          aria-label={`${T.fileSettings}: ${file.name}`}
          title={T.fileSettings}
          disabled={disabled}
          onClick={() => onSettings(file)}
        >
          <Settings2 size={15} aria-hidden="true" />
        </button>
        {sortable ? (
          <button
            type="button"
            className="qz-varavoz-icon-button qz-varavoz-card__handle"
            draggable={!disabled}
            disabled={disabled}
            aria-label={`${T.dragHandle}: ${file.name}`}
            aria-keyshortcuts="ArrowLeft ArrowRight"
            title={T.dragHandle}
            onDragStart={(event) => onDragStart(file, event)}
            onDragEnd={onDragEnd}
            onKeyDown={(event) => {
              if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
              event.preventDefault();
              onMove(file, event.key === 'ArrowLeft' ? -1 : 1);
            }}
          >
            <GripVertical size={15} aria-hidden="true" />
          </button>
        ) : null}
        <button
          type="button"
          className="qz-varavoz-icon-button qz-varavoz-icon-button--danger"
          aria-label={`${T.deleteFile}: ${file.name}`}
          title={T.deleteFile}
          disabled={disabled}
          onClick={() => onDelete(file)}
        >
          <Trash2 size={15} aria-hidden="true" />
        </button>
      </div>
      <button
        type="button"
        className="qz-varavoz-card__thumb"
        aria-label={`${T.openFile}: ${file.name}`}
        onClick={() => openDraftFile(file)}
      >
        {thumb ? <img src={thumb} alt="" loading="lazy" /> : <FileText size={40} aria-hidden="true" />}
      </button>
      <div className="qz-varavoz-card__foot">
        <div className="qz-varavoz-card__text">
          <div className="qz-varavoz-card__name" title={file.name}>
            {file.name}
          </div>
          {facts ? <div className="qz-varavoz-card__facts">{facts}</div> : null}
        </div>
        <button
          type="button"
          className="qz-varavoz-icon-button"
          aria-label={`${T.download}: ${file.name}`}
          title={T.download}
          onClick={() => openDraftFile(file)}
        >
          <Download size={15} aria-hidden="true" />
        </button>
      </div>
    </li>
  );
}
