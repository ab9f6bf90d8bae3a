// A column edge dragged with the primary pointer: the page shows the resize cursor and selects no text until the
// pointer is released or cancelled or the window loses focus.

/** Starts following the pointer; answers the function that ends the drag (also called on release). */
export function followColumnDrag(onMove: (clientX: number) => void, onEnd?: () => void): () => void {
  const body = document.body.style;
  const previous = { cursor: body.cursor, userSelect: body.userSelect };
  body.cursor = 'col-resize';
  body.userSelect = 'none';
  let active = true;
  const move = (event: PointerEvent) => onMove(event.clientX);
  const end = () => {
    if (!active) return;
    active = false;
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', end);
    window.removeEventListener('pointercancel', end);
    window.removeEventListener('blur', end);
    body.cursor = previous.cursor;
    body.userSelect = previous.userSelect;
    onEnd?.();
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', end);
  window.addEventListener('pointercancel', end);
  window.addEventListener('blur', end);
  return end;
}
