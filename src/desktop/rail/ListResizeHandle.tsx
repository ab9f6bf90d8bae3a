// The handle between the chat list and the chat: drag, double click and keys resize or collapse the list.
import { useEffect, useRef, type KeyboardEvent, type PointerEvent } from 'react';
import {
  LIST_COLLAPSED_WIDTH,
  LIST_WIDTH,
  beginListDrag,
  listDoubleClick,
  listKeyChange,
  moveListDrag,
  type ListChange,
} from './layoutState';
import { WORKSPACE_TEXTS } from './texts';
import { followColumnDrag } from '../../tolvane/ui/columnDrag';

export interface ListResizeHandleProps {
  width: number;
  collapsed: boolean;
  onWidthChange?: (width: number) => void;
  onCollapsedChange?: (collapsed: boolean) => void;
}

export function ListResizeHandle({ width, collapsed, onWidthChange, onCollapsedChange }: ListResizeHandleProps) {
  const endDrag = useRef<(() => void) | null>(null);
  const handlers = useRef({ onWidthChange, onCollapsedChange });
  useEffect(() => {
    handlers.current = { onWidthChange, onCollapsedChange };
  });
  useEffect(() => () => endDrag.current?.(), []);

  const apply = (change: ListChange | null) => {
    if (!change) return;
    const { onWidthChange: setWidth, onCollapsedChange: setCollapsed } = handlers.current;
    if (change.collapsed) {
      setCollapsed?.(true);
      return;
    }
    setCollapsed?.(false);
    setWidth?.(change.width);
  };

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 || !onWidthChange) return;
    event.preventDefault();
    endDrag.current?.();
    let drag = beginListDrag(event.clientX, width, collapsed);
    endDrag.current = followColumnDrag(
      (clientX) => {
        const step = moveListDrag(drag, clientX);
        drag = step.drag;
        apply(step.change);
      },
      () => {
        endDrag.current = null;
      },
    );
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const change = listKeyChange(event.key, width, collapsed);
    if (!change) return;
    event.preventDefault();
    apply(change);
  };

  return (
    // A focusable separator is the ARIA pattern of a splitter: it takes pointer and key input.
    // eslint-disable-next-line jsx-a11y/no-noninteractive-element-interactions
    <div
      className="qz-workspace__handle"
      role="separator"
      aria-orientation="vertical"
      aria-valuemin={LIST_COLLAPSED_WIDTH}
      aria-valuemax={LIST_WIDTH.max}
      aria-valuenow={collapsed ? LIST_COLLAPSED_WIDTH : width}
      aria-label={collapsed ? WORKSPACE_TEXTS.expandList : WORKSPACE_TEXTS.resizeList}
      title={collapsed ? WORKSPACE_TEXTS.expandTitle : WORKSPACE_TEXTS.resizeTitle}
      // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex
      tabIndex={0}
      onPointerDown={onPointerDown}
      onDoubleClick={() => apply(listDoubleClick(collapsed))}
      onKeyDown={onKeyDown}
    />
  );
}
