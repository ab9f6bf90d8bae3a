// Pointer gestures on a bubble: the context menu (at the pointer, with the attachment, link or selected text under
// it), a touch long press that selects the message, and a quick tap that opens the menu. The click that follows a
// handled gesture is swallowed.
import { useCallback, useRef, type MouseEvent, type PointerEvent, type RefObject } from 'react';
import type { AnyRecord } from '../../api/records';
import { isSelectable } from './bubbleModel';
import type { MessageMenuEntry } from './messageMenu';
import type { OpenMenuOptions } from './useMessageMenu';

const LONG_PRESS_MS = 450;
const LONG_PRESS_SLOP_PX = 10;
const NO_CONTEXT_MENU = 'input, textarea, [contenteditable=""], [contenteditable="true"], [data-qz-media-viewer]';
const NO_LONG_PRESS =
  'a, button, input, textarea, select, [role="button"], [role="link"], [contenteditable=""], [contenteditable="true"], [data-qz-command], audio, video, iframe';

interface BubblePointerOptions {
  message: AnyRecord;
  actionsDisabled: boolean;
  onSelect?: (message: AnyRecord) => void;
  bubbleRef: RefObject<HTMLDivElement | null>;
  /** Missing while no menu can show: the right click stays the page's and a tap is an ordinary click. */
  openMenu?: (options: OpenMenuOptions) => void;
}

/** The bubble's event handlers. */
export function useBubblePointer({ message, actionsDisabled, onSelect, bubbleRef, openMenu }: BubblePointerOptions) {
  const touch = useRef<{ x: number; y: number; timer: ReturnType<typeof setTimeout> | null; long: boolean } | null>(
    null,
  );
  const swallowNext = useRef(false);

  const onContextMenu = useCallback(
    (event: MouseEvent<HTMLDivElement>) => {
      if (swallowNext.current) {
        swallowNext.current = false;
        event.preventDefault();
        return;
      }
      if (actionsDisabled || !openMenu) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest(NO_CONTEXT_MENU)) return;
      event.preventDefault();
      const file = target?.closest<HTMLElement>('[data-qz-file-id]') ?? null;
      const link = file ? null : target?.closest('a');
      const selection = window.getSelection();
      const selected =
        selection && !selection.isCollapsed && bubbleRef.current?.contains(selection.anchorNode)
          ? selection.toString()
          : '';
      const extra: MessageMenuEntry['context'] = {};
      if (file) {
        extra.attachmentId = file.getAttribute('data-qz-file-id') ?? undefined;
        extra.onOpenAttachment = () => file.click();
      }
      if (selected) extra.selectedText = selected;
      const href = link?.getAttribute('href');
      if (href && !link?.hasAttribute('data-qz-command')) extra.linkUrl = href;
      openMenu({ point: { x: event.clientX, y: event.clientY }, placement: 'right', extra });
    },
    [actionsDisabled, bubbleRef, openMenu],
  );

  const clearTouch = () => {
    if (touch.current?.timer) clearTimeout(touch.current.timer);
    touch.current = null;
  };
  const onPointerDown = useCallback(
    (event: PointerEvent<HTMLDivElement>) => {
      if (event.pointerType !== 'touch' || !event.isPrimary || actionsDisabled) return;
      const target = event.target instanceof Element ? event.target : null;
      if (target?.closest(NO_LONG_PRESS)) return;
      const state = {
        x: event.clientX,
        y: event.clientY,
        timer: null as ReturnType<typeof setTimeout> | null,
        long: false,
      };
      state.timer = setTimeout(() => {
        state.long = true;
        swallowNext.current = true;
        if (onSelect && isSelectable(message)) onSelect(message);
      }, LONG_PRESS_MS);
      touch.current = state;
    },
    [actionsDisabled, message, onSelect],
  );
  const onPointerMove = useCallback((event: PointerEvent<HTMLDivElement>) => {
    const state = touch.current;
    if (!state) return;
    if (Math.hypot(event.clientX - state.x, event.clientY - state.y) > LONG_PRESS_SLOP_PX) clearTouch();
  }, []);
  const onPointerUp = useCallback(
    (event: PointerEvent<HTMLDivElement>) => {
      const state = touch.current;
      if (!state) return;
      clearTouch();
      if (state.long) return;
      const target = event.target instanceof Element ? event.target : null;
      // A quick tap on an image is the image's.
      if (!openMenu || target?.closest('img, [data-qz-file-id]')) return;
      swallowNext.current = true;
      openMenu({});
    },
    [openMenu],
  );
  const onClickCapture = useCallback((event: MouseEvent<HTMLDivElement>) => {
    if (!swallowNext.current) return;
    swallowNext.current = false;
    event.preventDefault();
    event.stopPropagation();
  }, []);

  return { onContextMenu, onPointerDown, onPointerMove, onPointerUp, onPointerCancel: clearTouch, onClickCapture };
}
