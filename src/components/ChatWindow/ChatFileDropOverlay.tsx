// Dropping files onto the chat attaches them: an overlay while files are dragged over the target, and the dropped
// files handed to the composer. Drags of the page's own attachments (drag-out) and of text are not files here.
import { Paperclip } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { isFileDragActive } from '../../desktop/filedrag/fileDrag';
import { CHAT_WINDOW_TEXTS as T } from './texts';

export interface ChatFileDropOverlayProps {
  variant: 'desktop' | 'default';
  /** The conversation column on the desktop variant; the window otherwise. */
  target: HTMLElement | null;
  onFiles: (files: File[]) => void;
}

export function hasFiles(transfer: DataTransfer | null): boolean {
  if (!transfer) return false;
  return Array.from(transfer.types ?? []).includes('Files');
}

export function droppedFiles(transfer: DataTransfer | null): File[] {
  if (!transfer) return [];
  const items = Array.from(transfer.items ?? []);
  const fromItems = items
    .filter((item) => item.kind === 'file')
    .map((item) => item.getAsFile())
    .filter((file): file is File => file !== null);
  return fromItems.length ? fromItems : Array.from(transfer.files ?? []);
}

export function ChatFileDropOverlay({ variant, target, onFiles }: ChatFileDropOverlayProps) {
  const [visible, setVisible] = useState(false);
  const depth = useRef(0);
  const handOver = useRef(onFiles);
  handOver.current = onFiles;

  useEffect(() => {
    const onColumn = variant === 'desktop';
    const element: HTMLElement | Window | null = onColumn ? target : window;
    if (!element) return undefined;
    const counts = (event: DragEvent) => hasFiles(event.dataTransfer) && !isFileDragActive();
    const hide = () => {
      depth.current = 0;
      setVisible(false);
    };
    const stop = (event: Event) => {
      if (onColumn) event.stopPropagation();
    };
    const enter = (event: Event) => {
      const drag = event as DragEvent;
      if (!counts(drag)) return;
      drag.preventDefault();
      stop(drag);
      depth.current += 1;
      setVisible(true);
    };
    const over = (event: Event) => {
      const drag = event as DragEvent;
      if (!counts(drag)) return;
      drag.preventDefault();
      stop(drag);
      if (drag.dataTransfer) drag.dataTransfer.dropEffect = 'copy';
    };
    const leave = (event: Event) => {
      const drag = event as DragEvent;
      if (!counts(drag)) return;
      stop(drag);
      depth.current = Math.max(0, depth.current - 1);
      if (depth.current === 0) setVisible(false);
    };
    const drop = (event: Event) => {
      const drag = event as DragEvent;
      if (!counts(drag)) return;
      drag.preventDefault();
      stop(drag);
      const files = droppedFiles(drag.dataTransfer);
      hide();
      if (files.length) handOver.current(files);
    };
    const dropElsewhere = () => {
      if (onColumn) hide();
    };
    element.addEventListener('dragenter', enter);
    element.addEventListener('dragover', over);
    element.addEventListener('dragleave', leave);
    element.addEventListener('drop', drop);
    window.addEventListener('dragend', hide);
    window.addEventListener('blur', hide);
    window.addEventListener('drop', dropElsewhere);
    return () => {
      element.removeEventListener('dragenter', enter);
      element.removeEventListener('dragover', over);
      element.removeEventListener('dragleave', leave);
      element.removeEventListener('drop', drop);
      window.removeEventListener('dragend', hide);
      window.removeEventListener('blur', hide);
      window.removeEventListener('drop', dropElsewhere);
    };
  }, [variant, target]);

  if (!visible) return null;
  const desktop = variant === 'desktop';
  return (
    <div className="qz-chat-drop" data-qzchat-target="file-drop-overlay">
      <div className="qz-chat-drop__card">
        <Paperclip size={28} aria-hidden="true" />
        <p className="qz-chat-drop__title">{desktop ? T.dropDesktopTitle : T.dropTitle}</p>
        <p className="qz-chat-drop__text">{desktop ? T.dropDesktopText : T.dropText}</p>
        <p className="qz-chat-drop__limit">{T.dropLimit}</p>
      </div>
    </div>
  );
}
