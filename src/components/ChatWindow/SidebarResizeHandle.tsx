// The separator between the conversation column and the side panel: drag, keys and double click set the width.
import { useEffect, useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { clampSidebarWidth, SIDEBAR_WIDTH, sidebarKeyWidth } from './layout';
import { CHAT_WINDOW_TEXTS as T } from './texts';
import { followColumnDrag } from '../../tolvane/ui/columnDrag';

export interface SidebarResizeHandleProps {
  width: number;
  onWidthChange: (width: number) => void;
}

export function SidebarResizeHandle({ width, onWidthChange }: SidebarResizeHandleProps) {
  const change = useRef(onWidthChange);
  change.current = onWidthChange;
  const stop = useRef<() => void>(() => undefined);

  useEffect(() => () => stop.current(), []);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    stop.current();
    const startX = event.clientX;
    const startWidth = width;
    stop.current = followColumnDrag((clientX) => change.current(clampSidebarWidth(startWidth + startX - clientX)));
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = sidebarKeyWidth(event.key, width);
    if (next === null) return;
    event.preventDefault();
    onWidthChange(next);
  };

  return (
    // A focusable separator is the ARIA pattern of a splitter: it takes pointer and key input.
    // eslint-disable-next-line jsx-a11y/no-noninteractive-element-interactions
    <div
      className="qz-chat-window__handle"
      role="separator"
      aria-orientation="vertical"
      aria-label={T.sidebarHandle}
      aria-valuemin={SIDEBAR_WIDTH.min}
      aria-valuemax={SIDEBAR_WIDTH.max}
      aria-valuenow={width}
      // eslint-disable-next-line jsx-a11y/no-noninteractive-tabindex
      tabIndex={0}
      onPointerDown={onPointerDown}
      onKeyDown={onKeyDown}
      onDoubleClick={() => onWidthChange(SIDEBAR_WIDTH.default)}
    />
  );
}
