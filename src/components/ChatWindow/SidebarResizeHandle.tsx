// The separator between the conversation column and the side panel: drag, keys and double click set the width.
import { useEffect, useRef, type KeyboardEvent, type PointerEvent } from 'react';
import { clampSidebarWidth, SIDEBAR_WIDTH, sidebarKeyWidth } from './layout';
import { CHAT_WINDOW_TEXTS as T } from './texts';

export interface SidebarResizeHandleProps {
  width: number;
  onWidthChange: (width: number) => void;
}

interface Drag {
  startX: number;
  startWidth: number;
  cursor: string;
  userSelect: string;
}

export function SidebarResizeHandle({ width, onWidthChange }: SidebarResizeHandleProps) {
  const drag = useRef<Drag | null>(null);
  const change = useRef(onWidthChange);
  change.current = onWidthChange;
  const stop = useRef<() => void>(() => undefined);

  useEffect(() => () => stop.current(), []);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    const body = document.body.style;
    drag.current = { startX: event.clientX, startWidth: width, cursor: body.cursor, userSelect: body.userSelect };
    body.cursor = 'col-resize';
    body.userSelect = 'none';
    const move = (moveEvent: globalThis.PointerEvent) => {
      const current = drag.current;
      if (!current) return;
      change.current(clampSidebarWidth(current.startWidth + current.startX - moveEvent.clientX));
    };
    const end = () => {
      const current = drag.current;
      drag.current = null;
      window.removeEventListener('pointermove', move);
      window.removeEventListener('pointerup', end);
      window.removeEventListener('pointercancel', end);
      window.removeEventListener('blur', end);
      if (current) {
        body.cursor = current.cursor;
        body.userSelect = current.userSelect;
      }
      stop.current = () => undefined;
    };
    window.addEventListener('pointermove', move);
    window.addEventListener('pointerup', end);
    window.addEventListener('pointercancel', end);
    window.addEventListener('blur', end);
    stop.current = end;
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
