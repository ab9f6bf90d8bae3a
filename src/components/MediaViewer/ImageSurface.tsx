// An image with the file actions of its message attachment: a drag handle that opens the file or drags it out of
// the window, copy and download (or show in folder) buttons, and the right-click menu.
import { Copy, Download, ExternalLink, FileArchive, Files, FolderOpen, GripVertical, RotateCw } from 'lucide-react';
import { useState, type MouseEvent, type ReactNode } from 'react';
import { copyFilesLabel, copyFilesToClipboard, FileDragArea, useFileDragSelection } from '../../desktop/filedrag';
import { runFileAction, useDownloadedFileStatus, type FileContext, type MessageFile } from '../../desktop/files';
import { startAttachmentArchive } from './archive';
import { ImageMenu, type ImageMenuEntry } from './ImageMenu';
import { SURFACE_TEXTS } from './texts';
import { imageMenuPosition } from './viewerModel';
import './MediaViewer.css';

export interface ImageSurfaceProps {
  file?: MessageFile;
  context?: FileContext;
  /** The image. */
  children?: ReactNode;
  /** Whether the surface is the one in view (a viewer's current slide); its actions show only then. */
  active?: boolean;
}

export function ImageSurface({ file, context, children, active = true }: ImageSurfaceProps) {
  if (!file || !context) return <div className="qz-image-surface">{children}</div>;
  return (
    <FileImageSurface file={file} context={context} active={active}>
      {children}
    </FileImageSurface>
  );
}

function fileNameOf(file: MessageFile): string {
  return typeof file.name === 'string' && file.name.trim() ? file.name : '';
}

interface MenuState {
  x: number;
  y: number;
  fileKey: string;
}

function menuEntries(file: MessageFile, context: FileContext, saved: boolean, copyFiles: boolean): ImageMenuEntry[] {
  const act = (action: Parameters<typeof runFileAction>[0]) => () => void runFileAction(action, file, context);
  const gif = /\.gif$/i.test(fileNameOf(file));
  const entries: ImageMenuEntry[] = [];
  if (copyFiles) {
    const label = copyFilesLabel(file, context);
    entries.push({ id: 'copyFiles', label, icon: Files, run: () => void copyFilesToClipboard(file, context) });
  }
  const copyLabel = gif ? SURFACE_TEXTS.copyFrame : SURFACE_TEXTS.copyImage;
  entries.push({ id: 'copyImage', label: copyLabel, icon: Copy, run: act('copyImage') });
  if (saved) {
    entries.push({ id: 'redownload', label: SURFACE_TEXTS.redownload, icon: RotateCw, run: act('redownload') });
    entries.push({ id: 'reveal', label: SURFACE_TEXTS.reveal, icon: FolderOpen, run: act('reveal') });
  } else {
    entries.push({ id: 'download', label: SURFACE_TEXTS.download, icon: Download, run: act('download') });
  }
  entries.push({ id: 'open', label: SURFACE_TEXTS.openOriginal, icon: ExternalLink, run: act('open') });
  const count = context.files?.length ?? 0;
  if (count > 1) {
    const label = SURFACE_TEXTS.archive(count);
    entries.push({ id: 'archive', label, icon: FileArchive, run: () => void startAttachmentArchive(context) });
  }
  return entries;
}

function FileImageSurface({
  file,
  context,
  children,
  active,
}: {
  file: MessageFile;
  context: FileContext;
  children?: ReactNode;
  active: boolean;
}) {
  const { status } = useDownloadedFileStatus(file);
  const copyFiles = useFileDragSelection();
  const [menu, setMenu] = useState<MenuState | null>(null);
  const saved = status === 'saved';
  const name = fileNameOf(file);
  const fileKey = `${String(file.id ?? '')}\u0000${name}`;
  // The menu belongs to this file on the current slide: another file or another slide closes it.
  if (menu && (menu.fileKey !== fileKey || !active)) setMenu(null);

  const openMenu = (event: MouseEvent) => {
    if (!active) return;
    event.preventDefault();
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    setMenu({ ...imageMenuPosition(event.clientX, event.clientY, viewport, saved), fileKey });
  };
  const gif = /\.gif$/i.test(name);
  const copyLabel = gif ? SURFACE_TEXTS.copyFrame : SURFACE_TEXTS.copyImage;
  const saveLabel = saved ? SURFACE_TEXTS.reveal : SURFACE_TEXTS.download;
  const files = context.files?.length ? context.files : [file];

  return (
    // The right click is the pointer's way to the menu; the buttons below carry the same actions for the keyboard.
    <div className="qz-image-surface" data-qz-image-surface="" onContextMenu={openMenu}>
      {children}
      {active && (
        <FileDragArea files={files} context={context}>
          <div className="qz-image-surface__bar" role="group" aria-label={SURFACE_TEXTS.actions}>
            <button
              type="button"
              className="qz-image-surface__handle"
              data-qz-file-id={String(file.id ?? '')}
              aria-label={name || SURFACE_TEXTS.image}
              title={SURFACE_TEXTS.dragHint}
              onClick={() => void runFileAction('open', file, context)}
            >
              <GripVertical size={16} aria-hidden />
              <span className="qz-image-surface__name">{name || SURFACE_TEXTS.image}</span>
            </button>
            <button
              type="button"
              className="qz-image-surface__action"
              aria-label={copyLabel}
              title={copyLabel}
              onClick={() => void runFileAction('copyImage', file, context)}
            >
              <Copy size={18} aria-hidden />
            </button>
            <button
              type="button"
              className="qz-image-surface__action"
              aria-label={saveLabel}
              title={saveLabel}
              onClick={() => void runFileAction(saved ? 'reveal' : 'download', file, context)}
            >
              {saved ? <FolderOpen size={18} aria-hidden /> : <Download size={18} aria-hidden />}
            </button>
          </div>
        </FileDragArea>
      )}
      {menu && (
        <ImageMenu
          x={menu.x}
          y={menu.y}
          entries={menuEntries(file, context, saved, copyFiles)}
          onClose={() => setMenu(null)}
        />
      )}
    </div>
  );
}
