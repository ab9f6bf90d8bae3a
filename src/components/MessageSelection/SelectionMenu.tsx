// The menu a right click on a message opens in selection mode: the selection's actions at the pointer.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { cn } from '../../tolvane/ui';
import { useMessageSelection } from './MessageSelectionProvider';
import { SELECTION_TEXTS as T } from './texts';

const EDGE = 8;

export function SelectionMenu() {
  const selection = useMessageSelection();
  const ref = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ left: number; top: number } | null>(null);
  const position = selection.active ? selection.menuPosition : null;
  const { closeSelectionMenu } = selection;

  // Kept 8 px inside the window once measured; hidden until then.
  useLayoutEffect(() => {
    const menu = ref.current;
    if (!position || !menu) {
      setPlace(null);
      return;
    }
    const { width, height } = menu.getBoundingClientRect();
    setPlace({
      left: Math.max(EDGE, Math.min(position.x, window.innerWidth - width - EDGE)),
      top: Math.max(EDGE, Math.min(position.y, window.innerHeight - height - EDGE)),
    });
    menu.querySelector<HTMLButtonElement>('button:not(:disabled)')?.focus();
  }, [position]);

  useEffect(() => {
    if (!position) return undefined;
    const onPress = (event: PointerEvent) => {
      if (!ref.current?.contains(event.target as Node)) closeSelectionMenu();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.stopPropagation();
        closeSelectionMenu();
      }
    };
    window.addEventListener('pointerdown', onPress, true);
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('resize', closeSelectionMenu);
    window.addEventListener('scroll', closeSelectionMenu, true);
    return () => {
      window.removeEventListener('pointerdown', onPress, true);
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('resize', closeSelectionMenu);
      window.removeEventListener('scroll', closeSelectionMenu, true);
    };
  }, [position, closeSelectionMenu]);

  if (!position) return null;
  const n = selection.selectedCount;
  const busy = selection.submittingAction !== null;
  const choose = (action: () => unknown) => () => {
    closeSelectionMenu();
    void action();
  };
  const items: Array<{ label: string; disabled: boolean; danger?: boolean; run: () => unknown }> = [
    { label: T.menuCopy(n), disabled: busy || !selection.canCopySelected, run: selection.copySelectedAsText },
    { label: T.menuForward(n), disabled: busy || !selection.canForwardSelected, run: selection.forwardSelected },
    {
      label: selection.submittingAction === 'export' ? T.menuExporting : T.menuExport(n),
      disabled: busy || !selection.canExportSelected,
      run: selection.exportSelected,
    },
    { label: T.menuClear, disabled: false, run: selection.cancelSelection },
    {
      label: selection.submittingAction === 'delete' ? T.menuRemoving : T.menuRemove(n),
      disabled: busy || !selection.canDeleteSelected,
      danger: true,
      run: selection.deleteSelected,
    },
  ];
  return (
    <div
      ref={ref}
      className="qz-selection-menu"
      role="menu"
      aria-label={T.menuLabel}
      data-qzchat-selection-menu="true"
      style={place ? { left: place.left, top: place.top } : { left: 0, top: 0, visibility: 'hidden' }}
    >
      {items.map((item) => (
        <button
          key={item.label}
          type="button"
          role="menuitem"
          className={cn('qz-selection-menu__item', item.danger && 'qz-selection-menu__item--danger')}
          disabled={item.disabled}
          onClick={choose(item.run)}
        >
          {item.label}
        </button>
      ))}
    </div>
  );
}
