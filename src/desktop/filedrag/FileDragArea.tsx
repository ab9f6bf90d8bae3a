// Makes the file elements of a message draggable out of the window and selectable with Ctrl/Cmd+click.
import { useCallback, useEffect, useLayoutEffect, useRef, useSyncExternalStore, type ReactNode } from 'react';
import type { FileContext, MessageFile } from '../files/downloadedFiles';
import {
  currentSelection,
  fileDragSelectionVersion,
  initFileDrag,
  isClickSuppressed,
  isFileDragAvailable,
  startFileDrag,
  subscribeFileDragSelection,
  toggleFileDragSelection,
  messageKey,
  clearFileDragSelection,
} from './fileDrag';
import { DRAG_TEXTS } from './texts';
import './filedrag.css';

/** Re-renders on every selection change; answers whether drag-out is available. */
export function useFileDragSelection(): boolean {
  useSyncExternalStore(subscribeFileDragSelection, fileDragSelectionVersion);
  useEffect(() => {
    void initFileDrag();
  }, []);
  return isFileDragAvailable();
}

/** Whether an ancestor stands for the same file (then only the outer element is dragged). */
function insideSameFile(element: Element, id: string): boolean {
  for (let node = element.parentElement; node; node = node.parentElement) {
    if (node.getAttribute('data-qz-file-id') === id) return true;
  }
  return false;
}

export interface FileDragAreaProps {
  files: MessageFile[];
  context: FileContext;
  children?: ReactNode;
}

export function FileDragArea({ files, context, children }: FileDragAreaProps) {
  const available = useFileDragSelection();
  const ref = useRef<HTMLDivElement>(null);
  const message = messageKey(context);
  const selectedIds = currentSelection()
    .filter((entry) => messageKey(entry.context) === message)
    .map((entry) => String(entry.file.id ?? ''));
  const selectedText = selectedIds.join(' ');

  const fileOf = useCallback(
    (target: EventTarget | null): MessageFile | undefined => {
      const element = target instanceof Element ? target.closest('[data-qz-file-id]') : null;
      const id = element?.getAttribute('data-qz-file-id');
      return id === null || id === undefined ? undefined : files.find((file) => String(file.id) === id);
    },
    [files],
  );

  useLayoutEffect(() => {
    const root = ref.current;
    if (!root) return;
    const selected = new Set(selectedText ? selectedText.split(' ') : []);
    root.querySelectorAll<HTMLElement>('[data-qz-file-id]').forEach((element) => {
      const id = element.getAttribute('data-qz-file-id') ?? '';
      const nested = insideSameFile(element, id);
      const disabled = element.getAttribute('aria-disabled') === 'true' || element.hasAttribute('disabled');
      element.draggable = available && !nested && !disabled;
      if (available && !nested && selected.has(id)) element.setAttribute('data-qz-drag-selected', '');
      else element.removeAttribute('data-qz-drag-selected');
    });
  });

  const onClickCapture = (event: React.MouseEvent) => {
    if (!available) return;
    const file = fileOf(event.target);
    if (!file) return;
    if (isClickSuppressed()) {
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    if (event.ctrlKey || event.metaKey || currentSelection().length) {
      event.preventDefault();
      event.stopPropagation();
      toggleFileDragSelection(file, context);
    }
  };

  const onDragStartCapture = (event: React.DragEvent) => {
    if (!available) return;
    const file = fileOf(event.target);
    if (!file) return;
    event.preventDefault();
    event.stopPropagation();
    void startFileDrag(file, context, false);
  };

  return (
    <div
      ref={ref}
      className="qz-attachment-drag-area"
      data-qz-selected-files={selectedText}
      onClickCapture={onClickCapture}
      onDragStartCapture={onDragStartCapture}
    >
      {children}
    </div>
  );
}

export function FileDragSelectionBar() {
  const available = useFileDragSelection();
  const count = currentSelection().length;
  if (!available || !count) return null;
  return (
    <div className="qz-attachment-selection" role="status">
      <span>
        {DRAG_TEXTS.selected}
        {count}
      </span>
      <span>{DRAG_TEXTS.hint}</span>
      <button type="button" onClick={clearFileDragSelection}>
        {DRAG_TEXTS.clear}
      </button>
    </div>
  );
}
