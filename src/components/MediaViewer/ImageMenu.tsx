// The image's right-click menu: fixed at the pointer, Up and Down go round its entries, Escape or a press outside
// closes it, and every entry closes it before running.
import type { LucideIcon } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, type KeyboardEvent } from 'react';
import { cycledIndex } from './viewerModel';
import { SURFACE_TEXTS } from './texts';

export interface ImageMenuEntry {
  id: string;
  label: string;
  icon: LucideIcon;
  run: () => void;
}

export interface ImageMenuProps {
  x: number;
  y: number;
  entries: ImageMenuEntry[];
  onClose: () => void;
}

export function ImageMenu({ x, y, entries, onClose }: ImageMenuProps) {
  const ref = useRef<HTMLDivElement>(null);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;

  useLayoutEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    ref.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus();
    return () => {
      // Back to where the focus was, unless it has moved on to something else since.
      const now = document.activeElement;
      const lost = !now || now === document.body || !now.isConnected;
      if (previous?.isConnected && lost) previous.focus();
    };
  }, []);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      if (ref.current?.contains(event.target as Node)) return;
      closeRef.current();
      if (event.button !== 0) return;
      // The press that closes the menu does nothing else: its click is swallowed (a press that ends without a
      // click lets the next press take the swallow away).
      const swallow = (click: MouseEvent) => {
        click.preventDefault();
        click.stopPropagation();
      };
      const forget = () => document.removeEventListener('click', swallow, true);
      document.addEventListener('click', swallow, { capture: true, once: true });
      document.addEventListener('pointerdown', forget, { capture: true, once: true });
    };
    document.addEventListener('pointerdown', onPress, true);
    return () => document.removeEventListener('pointerdown', onPress, true);
  }, []);

  const items = () => Array.from(ref.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      // Handled here: the viewer around the image stays open.
      event.preventDefault();
      event.stopPropagation();
      onClose();
      return;
    }
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
    event.preventDefault();
    const list = items();
    const at = list.indexOf(document.activeElement as HTMLElement);
    list[cycledIndex(at, list.length, event.key === 'ArrowDown' ? 1 : -1)]?.focus();
  };

  return (
    <div
      ref={ref}
      className="qz-image-menu"
      role="menu"
      aria-label={SURFACE_TEXTS.menu}
      tabIndex={-1}
      data-qz-image-menu=""
      style={{ left: x, top: y }}
      onKeyDown={onKeyDown}
      onBlur={(event) => {
        if (!ref.current?.contains(event.relatedTarget) && event.relatedTarget) onClose();
      }}
      onContextMenu={(event) => event.preventDefault()}
    >
      {entries.map(({ id, label, icon: Icon, run }) => (
        <button
          key={id}
          type="button"
          role="menuitem"
          tabIndex={-1}
          className="qz-image-menu__item"
          data-qz-image-action={id}
          onClick={() => {
            onClose();
            run();
          }}
        >
          <Icon size={16} aria-hidden />
          <span>{label}</span>
        </button>
      ))}
    </div>
  );
}
