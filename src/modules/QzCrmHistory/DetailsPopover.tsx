// The floating technical details of a history item: as wide as the item's card (at least 280 px, 8 px from the
// window's edges), 6 px below its button, above it when it would overflow the bottom. It follows resizing and
// scrolling and closes on a pointer-down outside it or its button, and on Escape.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

const MIN_WIDTH = 280;
const EDGE = 8;
const GAP = 6;

export interface PopoverPlace {
  left: number;
  top: number;
  width: number;
}

/** The popover's place in the window for the card's and button's boxes and the popover's height. */
export function popoverPlace(
  card: DOMRect,
  button: DOMRect,
  height: number,
  view: { width: number; height: number },
): PopoverPlace {
  const width = Math.min(Math.max(card.width, MIN_WIDTH), view.width - 2 * EDGE);
  const left = Math.min(Math.max(card.left, EDGE), view.width - EDGE - width);
  const below = button.bottom + GAP;
  const top = below + height > view.height - EDGE ? Math.max(EDGE, button.top - GAP - height) : below;
  return { left, top, width };
}

interface Props {
  id: string;
  label: string;
  text: string;
  card: RefObject<HTMLElement | null>;
  button: RefObject<HTMLElement | null>;
  onClose: () => void;
}

export function DetailsPopover({ id, label, text, card, button, onClose }: Props) {
  const box = useRef<HTMLPreElement>(null);
  const [place, setPlace] = useState<PopoverPlace | null>(null);
  const close = useRef(onClose);
  close.current = onClose;

  useLayoutEffect(() => {
    const measure = () => {
      if (!card.current || !button.current || !box.current) return;
      const view = { width: window.innerWidth, height: window.innerHeight };
      setPlace(
        popoverPlace(
          card.current.getBoundingClientRect(),
          button.current.getBoundingClientRect(),
          box.current.offsetHeight,
          view,
        ),
      );
    };
    measure();
    window.addEventListener('resize', measure);
    window.addEventListener('scroll', measure, true);
    return () => {
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, true);
    };
  }, [card, button]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => event.key === 'Escape' && close.current();
    const onPointer = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (box.current?.contains(target) || button.current?.contains(target)) return;
      close.current();
    };
    document.addEventListener('keydown', onKey);
    document.addEventListener('pointerdown', onPointer);
    return () => {
      document.removeEventListener('keydown', onKey);
      document.removeEventListener('pointerdown', onPointer);
    };
  }, [button]);

  return (
    <pre
      ref={box}
      id={id}
      className="qz-history-details"
      role="dialog"
      aria-label={label}
      style={place ? { left: place.left, top: place.top, width: place.width } : { visibility: 'hidden' }}
    >
      {text}
    </pre>
  );
}
