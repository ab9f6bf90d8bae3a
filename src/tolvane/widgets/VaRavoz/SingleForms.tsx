// The single-file forms: the square tile and the compact icon picker. Both pick one file with the system picker
// or take the first dropped one.
import { ExternalLink, FileText, Loader2, Plus, RotateCcw, Settings2, Trash2, UploadCloud } from 'lucide-react';
import { useRef, useState, type DragEvent, type ReactNode } from 'react';
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { cn } from '../../ui/cn';
import { imageSource, openDraftFile, tileImage } from './fileFacts';
import { VARAVOZ_TEXTS as T } from './texts';

interface SingleBase {
  file: DraftFile | null;
  side: number;
  disabled: boolean;
  busy: boolean;
  accept?: string;
  error: string | null;
  onPick: (file: File) => void;
  onDelete: (file: DraftFile) => void;
}

const hasFiles = (event: DragEvent) => Array.from(event.dataTransfer?.types ?? []).includes('Files');

function useSinglePick(onPick: (file: File) => void, disabled: boolean) {
  const inputRef = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const dropProps = {
    onDragOver: (event: DragEvent) => {
      if (!hasFiles(event) || disabled) return;
      event.preventDefault();
      setOver(true);
    },
    onDragLeave: () => setOver(false),
    onDrop: (event: DragEvent) => {
      if (!hasFiles(event)) return;
      event.preventDefault();
      setOver(false);
      const first = event.dataTransfer.files[0];
      if (first && !disabled) onPick(first);
    },
  };
  return { inputRef, over, dropProps, open: () => inputRef.current?.click() };
}

function HiddenInput({
  pick,
  accept,
  onPick,
}: {
  pick: ReturnType<typeof useSinglePick>;
  accept?: string;
  onPick: (file: File) => void;
}) {
  return (
    <input
      ref={pick.inputRef}
      type="file"
      hidden
      accept={accept}
      tabIndex={-1}
      onChange={(event) => {
        const chosen = event.currentTarget.files?.[0];
        event.currentTarget.value = '';
        if (chosen) onPick(chosen);
      }}
    />
  );
}

const ErrorLine = ({ error }: { error: string | null }) =>
  error ? (
    <div className="qz-varavoz-single__error" role="alert">
      {error}
    </div>
  ) : null;

export function SingleTile(props: SingleBase & { circle: boolean; onSettings: (file: DraftFile) => void }) {
  const { file, side, disabled, busy } = props;
  const pick = useSinglePick(props.onPick, disabled || busy);
  const image = file ? imageSource(tileImage(file)) : '';
  const style = { width: side, height: side, borderRadius: props.circle ? '50%' : 16 };
  return (
    <div className="qz-varavoz-single">
      <HiddenInput pick={pick} accept={props.accept} onPick={props.onPick} />
      {file ? (
        <div className="qz-varavoz-single__tile has-file" style={style} {...pick.dropProps} aria-busy={busy}>
          {image ? <img src={image} alt={file.name} /> : <FileText size={side / 3} aria-label={file.name} />}
          <div className="qz-varavoz-single__hover">
            <button
              type="button"
              className="qz-varavoz-icon-button"
              aria-label={T.openFile}
              title={T.openFile}
              onClick={() => openDraftFile(file)}
            >
              <ExternalLink size={15} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="qz-varavoz-icon-button"
              aria-label={T.fileSettings}
              title={T.fileSettings}
              disabled={disabled || busy}
              onClick={() => props.onSettings(file)}
            >
              <Settings2 size={15} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="qz-varavoz-icon-button qz-varavoz-icon-button--danger"
              aria-label={T.deleteFile}
              title={T.deleteFile}
              disabled={disabled || busy}
              onClick={() => props.onDelete(file)}
            >
              <Trash2 size={15} aria-hidden="true" />
            </button>
          </div>
          {busy ? <Loader2 className="qz-varavoz-single__spinner" size={24} aria-hidden="true" /> : null}
        </div>
      ) : (
        <button
          type="button"
          className={cn('qz-varavoz-single__tile is-empty', pick.over && 'is-drag-over')}
          style={style}
          disabled={disabled || busy}
          onClick={pick.open}
          {...pick.dropProps}
        >
          {busy ? (
            <Loader2 className="qz-varavoz-single__spinner" size={24} aria-hidden="true" />
          ) : (
            <UploadCloud size={22} aria-hidden="true" />
          )}
          <span className="qz-varavoz-single__title">{T.singleTitle}</span>
          <span className="qz-varavoz-single__hint">{T.singleHint}</span>
        </button>
      )}
      <ErrorLine error={props.error} />
    </div>
  );
}

export function IconPicker(props: SingleBase & { placeholder?: ReactNode }) {
  const { file, side, disabled, busy } = props;
  const pick = useSinglePick(props.onPick, disabled || busy);
  const image = file ? imageSource(tileImage(file)) : '';
  const label = file ? T.replaceImage : T.uploadImage;
  return (
    <div className="qz-varavoz-single">
      <HiddenInput pick={pick} accept={props.accept} onPick={props.onPick} />
      <div className="qz-varavoz-icon" style={{ width: side, height: side }}>
        <button
          type="button"
          className={cn('qz-varavoz-icon__button', pick.over && 'is-drag-over')}
          aria-label={label}
          title={label}
          disabled={disabled || busy}
          onClick={pick.open}
          {...pick.dropProps}
        >
          {image ? <img src={image} alt="" /> : (props.placeholder ?? <Plus size={side / 4} aria-hidden="true" />)}
          {busy ? (
            <span className="qz-varavoz-icon__busy">
              <Loader2 className="qz-varavoz-single__spinner" size={22} aria-hidden="true" />
            </span>
          ) : null}
        </button>
        {file && !disabled && !busy ? (
          <button
            type="button"
            className="qz-varavoz-icon__restore"
            aria-label={T.restoreIcon}
            title={T.restoreIcon}
            onClick={() => props.onDelete(file)}
          >
            <RotateCcw size={13} aria-hidden="true" />
          </button>
        ) : null}
      </div>
      <ErrorLine error={props.error} />
    </div>
  );
}
