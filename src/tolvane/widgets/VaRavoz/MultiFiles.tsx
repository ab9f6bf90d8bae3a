// The multi-file form: a framed section with the count, the unsaved and draft-expiry marks, the error, and a
// horizontal strip of file cards ending in the upload tile.
import { ChevronLeft, ChevronRight, Upload, UploadCloud } from 'lucide-react';
import { useEffect, useRef, useState, type DragEvent, type ReactNode } from 'react';
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { cn } from '../../ui/cn';
import type { DraftState } from './draftFiles';
import { FileCard } from './FileCard';
import { filesCountText, VARAVOZ_TEXTS as T } from './texts';
import { useStripScroll } from './useStripScroll';

export interface MultiFilesProps {
  state: DraftState;
  title?: ReactNode;
  description?: ReactNode;
  multiple: boolean;
  disabled: boolean;
  expiryText: string | null;
  onUpload: () => void;
  onDropFiles: (files: File[]) => void;
  onSettings: (file: DraftFile) => void;
  onDelete: (file: DraftFile) => void;
  onSort: (files: DraftFile[]) => void;
}

const hasFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes('Files');

function useReorder(files: DraftFile[], onSort: (files: DraftFile[]) => void) {
  const [order, setOrder] = useState<DraftFile[] | null>(null);
  const dragged = useRef<DraftFile | null>(null);
  const shown = order ?? files;
  return {
    shown,
    draggingId: order ? (dragged.current?.fileid ?? null) : null,
    start: (file: DraftFile, event: DragEvent) => {
      dragged.current = file;
      event.dataTransfer.effectAllowed = 'move';
      event.dataTransfer.setData('text/plain', file.fileid);
      setOrder(files);
    },
    over: (target: DraftFile, event: DragEvent) => {
      const moving = dragged.current;
      if (!moving || !order) return;
      event.preventDefault();
      if (target === moving) return;
      const rest = order.filter((file) => file !== moving);
      const at = rest.indexOf(target);
      const before = order.indexOf(moving) > order.indexOf(target);
      rest.splice(before ? at : at + 1, 0, moving);
      setOrder(rest);
    },
    end: () => {
      const finalOrder = order;
      dragged.current = null;
      setOrder(null);
      if (finalOrder && finalOrder.some((file, index) => file !== files[index])) onSort(finalOrder);
    },
  };
}

function Header({
  state,
  title,
  description,
  expiryText,
}: Pick<MultiFilesProps, 'state' | 'title' | 'description' | 'expiryText'>) {
  const count = filesCountText(state.files.length);
  if (!title && !description && !count && !state.isDirty && !expiryText) return null;
  return (
    <header className="qz-varavoz__head">
      <div className="qz-varavoz__head-text">
        {title ? <div className="qz-varavoz__title">{title}</div> : null}
        {description ? <div className="qz-varavoz__description">{description}</div> : null}
      </div>
      <div className="qz-varavoz__marks">
        {count ? <span className="qz-varavoz__count">{count}</span> : null}
        {state.isDirty ? <span className="qz-varavoz__badge qz-varavoz__badge--unsaved">{T.unsaved}</span> : null}
        {expiryText ? <span className="qz-varavoz__expiry">{`${T.draftUntil}${expiryText}`}</span> : null}
      </div>
    </header>
  );
}

export function MultiFiles(props: MultiFilesProps) {
  const { state, disabled, onUpload, onDropFiles } = props;
  const reorder = useReorder(state.files, props.onSort);
  const strip = useStripScroll(reorder.shown.length);
  const [dragOver, setDragOver] = useState(false);
  useEffect(() => {
    if (disabled) setDragOver(false);
  }, [disabled]);

  const dropProps = {
    onDragOver: (event: DragEvent) => {
      if (!hasFiles(event) || disabled) return;
      event.preventDefault();
      setDragOver(true);
    },
    onDragLeave: (event: DragEvent) => {
      if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDragOver(false);
    },
    onDrop: (event: DragEvent) => {
      if (!hasFiles(event)) return;
      event.preventDefault();
      setDragOver(false);
      if (!disabled) onDropFiles(Array.from(event.dataTransfer.files));
    },
  };

  return (
    <section className={cn('qz-varavoz', state.isLoading && 'is-loading')} aria-busy={state.isLoading} {...dropProps}>
      {state.isLoading ? (
        <span className={cn('qz-varavoz__processing', props.expiryText && 'is-lower')} role="status">
          {T.processing}
        </span>
      ) : null}
      <Header state={state} title={props.title} description={props.description} expiryText={props.expiryText} />
      {state.lastError ? (
        <div className="qz-varavoz__error" role="alert">
          {state.lastError}
        </div>
      ) : null}
      <div className="qz-varavoz__strip-wrap">
        {strip.canBack ? (
          <button
            type="button"
            className="qz-varavoz__scroll qz-varavoz__scroll--back"
            aria-label={T.scrollBack}
            onClick={() => strip.move(-1)}
          >
            <ChevronLeft size={18} aria-hidden="true" />
          </button>
        ) : null}
        <ul className="qz-varavoz__strip" ref={strip.stripRef} onScroll={strip.update}>
          {reorder.shown.map((file) => (
            <FileCard
              key={file.fileid || file.id_file || file.file}
              file={file}
              disabled={disabled}
              sortable={props.multiple}
              dragging={reorder.draggingId === file.fileid}
              onSettings={props.onSettings}
              onDelete={props.onDelete}
              onDragStart={reorder.start}
              onDragOver={reorder.over}
              onDragEnd={reorder.end}
              onMove={(moved, step) => {
                const order = [...state.files];
                const at = order.indexOf(moved);
                const to = at + step;
                if (at < 0 || to < 0 || to >= order.length) return;
                order.splice(at, 1);
                order.splice(to, 0, moved);
                props.onSort(order);
              }}
            />
          ))}
          <li className="qz-varavoz__tile-item" ref={strip.tileRef}>
            <button
              type="button"
              className={cn('qz-varavoz__tile', dragOver && 'is-drag-over')}
              disabled={disabled}
              onClick={onUpload}
            >
              <UploadCloud size={30} aria-hidden="true" />
              <span className="qz-varavoz__tile-title">{T.uploadTileTitle}</span>
              <span className="qz-varavoz__tile-hint">{T.uploadTileHint}</span>
            </button>
          </li>
        </ul>
        {strip.canForward ? (
          <button
            type="button"
            className="qz-varavoz__scroll qz-varavoz__scroll--forward"
            aria-label={T.scrollForward}
            onClick={() => strip.move(1)}
          >
            <ChevronRight size={18} aria-hidden="true" />
          </button>
        ) : null}
        {strip.tileHidden && !disabled ? (
          <button type="button" className="qz-varavoz__floating" onClick={onUpload}>
            <Upload size={15} aria-hidden="true" />
            {T.uploadFloating}
          </button>
        ) : null}
      </div>
    </section>
  );
}
