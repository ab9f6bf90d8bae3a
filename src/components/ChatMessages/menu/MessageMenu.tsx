// The message menu: placed by Radix's popper next to the bubble or at the pointer, kept inside the window, keyboard
// driven (arrows, Home, End, Tab cycle; Escape closes), closed by a press outside it or its bubble and by any scroll.
import {
  Bookmark,
  CheckSquare,
  Copy,
  Download,
  FileArchive,
  ExternalLink,
  FileText,
  FolderOpen,
  Forward,
  Image,
  Link,
  MousePointerClick,
  Pencil,
  Pin,
  PinOff,
  Reply,
  ScanSearch,
  Tag,
  Ticket,
  Trash2,
  type LucideIcon,
} from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, type KeyboardEvent, type RefObject } from 'react';
import { cn, Popover, PopoverAnchor, PopoverContent } from '../../../tolvane/ui';
import { closeMessageMenu, type MessageMenuEntry } from '../messageMenu';
import { menuItemsOf, type MenuItem, type MenuItemId } from './menuModel';
import { MENU_TEXTS as T } from './menuTexts';
import { useMenuFacts } from './useMenuFacts';
import { useMenuRunner } from './useMenuRunner';
import './messageMenu.css';

const ICONS: Record<MenuItemId, LucideIcon> = {
  copyFile: Copy,
  selectFile: MousePointerClick,
  openAttachment: FileText,
  copyImage: Copy,
  reveal: FolderOpen,
  download: Download,
  copyFileName: Copy,
  downloadAll: FileArchive,
  openLink: ExternalLink,
  copyLinkUrl: Link,
  copyText: Copy,
  reply: Reply,
  select: CheckSquare,
  forward: Forward,
  saveFavorites: Bookmark,
  pin: Pin,
  debugTrace: ScanSearch,
  createRequest: Ticket,
  copyMessageLink: Link,
  tags: Tag,
  edit: Pencil,
  delete: Trash2,
};

const ITEM_SELECTOR = '[role="menuitem"]:not(:disabled)';

function iconOf(item: MenuItem, pinned: boolean): LucideIcon {
  if (item.id === 'pin' && pinned) return PinOff;
  if (item.id === 'openAttachment' && item.label === T.openImage) return Image;
  return ICONS[item.id];
}

/** Arrow keys, Home, End and Tab move the focus through the enabled items, cyclically. */
function moveFocus(menu: HTMLElement, event: KeyboardEvent<HTMLDivElement>): boolean {
  const items = Array.from(menu.querySelectorAll<HTMLElement>(ITEM_SELECTOR));
  if (!items.length) return false;
  const at = items.indexOf(document.activeElement as HTMLElement);
  const forward = event.key === 'ArrowDown' || (event.key === 'Tab' && !event.shiftKey);
  const back = event.key === 'ArrowUp' || (event.key === 'Tab' && event.shiftKey);
  let next: HTMLElement | undefined;
  if (forward) next = items[(at + 1) % items.length];
  else if (back) next = items[(at - 1 + items.length) % items.length];
  else if (event.key === 'Home') next = items[0];
  else if (event.key === 'End') next = items[items.length - 1];
  if (!next) return false;
  next.focus({ preventScroll: true });
  return true;
}

/**
 * A press outside both the menu and its bubble closes it, and so does a scroll that moves the bubble (a scroll event
 * that only reports a move made before the menu opened does not).
 */
function useOutsideAndScroll(entry: MessageMenuEntry, menuRef: RefObject<HTMLDivElement | null>, close: () => void) {
  useEffect(() => {
    const inside = (target: EventTarget | null) =>
      target instanceof Node && (menuRef.current?.contains(target) || entry.anchor?.contains(target));
    const anchorTop = () => entry.anchor?.getBoundingClientRect().top ?? null;
    const openedAt = anchorTop();
    const onPress = (event: PointerEvent) => {
      if (!inside(event.target)) close();
    };
    const onScroll = (event: Event) => {
      if (event.target instanceof Node && menuRef.current?.contains(event.target)) return;
      const top = anchorTop();
      if (openedAt === null || top === null || Math.abs(top - openedAt) > 1) close();
    };
    document.addEventListener('pointerdown', onPress, true);
    window.addEventListener('scroll', onScroll, { capture: true, passive: true });
    return () => {
      document.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('scroll', onScroll, true);
    };
  }, [close, entry.anchor, menuRef]);
}

export default function MessageMenu({ entry }: { entry: MessageMenuEntry }) {
  const menuRef = useRef<HTMLDivElement>(null);
  const openedFrom = useRef<Element | null>(typeof document === 'undefined' ? null : document.activeElement);
  const close = useCallback(
    (restoreFocus = false) => {
      closeMessageMenu(entry);
      const back = openedFrom.current;
      if (restoreFocus && back instanceof HTMLElement && back.isConnected) back.focus({ preventScroll: true });
    },
    [entry],
  );
  const { facts, pin, rereadPin, fileContext } = useMenuFacts(entry);
  const { run, busy } = useMenuRunner({ entry, facts, pin, rereadPin, fileContext, close });
  const items = menuItemsOf(facts);
  useOutsideAndScroll(entry, menuRef, close);

  // The popper places the menu against the pointer, else the bubble.
  const virtualRef = useMemo(() => {
    const { point, anchor } = entry;
    return {
      current: {
        getBoundingClientRect: () =>
          point ? new DOMRect(point.x, point.y, 0, 0) : (anchor?.getBoundingClientRect() ?? new DOMRect()),
      },
    };
  }, [entry]);

  useEffect(() => {
    const frame = requestAnimationFrame(() =>
      menuRef.current?.querySelector<HTMLElement>(ITEM_SELECTOR)?.focus({ preventScroll: true }),
    );
    return () => cancelAnimationFrame(frame);
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      close(true);
      return;
    }
    if (menuRef.current && moveFocus(menuRef.current, event)) event.preventDefault();
  };

  return (
    <Popover open onOpenChange={(open) => !open && close(true)}>
      <PopoverAnchor virtualRef={virtualRef} />
      <PopoverContent
        ref={menuRef}
        role="menu"
        aria-label={T.label}
        className="qz-msg-menu"
        data-qzchat-message-menu="true"
        side={entry.placement}
        align="start"
        sideOffset={8}
        collisionPadding={{ top: 8, left: 8, right: 8, bottom: 88 }}
        onOpenAutoFocus={(event) => event.preventDefault()}
        onCloseAutoFocus={(event) => event.preventDefault()}
        onInteractOutside={(event) => event.preventDefault()}
        onContextMenu={(event) => event.preventDefault()}
        onKeyDown={onKeyDown}
      >
        {items.map((item) => {
          const Icon = iconOf(item, facts.pinned);
          const itemBusy = busy === item.id;
          return (
            <div key={item.id} role="none" className="qz-msg-menu__row">
              {item.separated ? <div role="separator" className="qz-msg-menu__separator" /> : null}
              <button
                type="button"
                role="menuitem"
                className={cn('qz-msg-menu__item', item.danger && 'qz-msg-menu__item--danger')}
                data-menu-item={item.id}
                disabled={itemBusy}
                aria-busy={itemBusy || undefined}
                tabIndex={-1}
                onClick={() => run(item.id)}
              >
                <Icon size={16} strokeWidth={1.9} aria-hidden="true" />
                <span>{itemBusy ? T.saving : item.label}</span>
              </button>
            </div>
          );
        })}
      </PopoverContent>
    </Popover>
  );
}
