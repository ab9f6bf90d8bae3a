// A side or bottom sheet over the dialog window: visible 10 ms after it is set, removed 320 ms after it hides.
import { X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { cn } from '../cn';
import { QZ_DIALOG_TEXTS as T } from './texts';

export type SheetPlacement = 'right' | 'bottom';
export type SheetSize = 'full' | 'sm' | 'md' | 'lg' | 'xl' | 'mobile';

export interface SheetOptions {
  placement?: SheetPlacement;
  title?: ReactNode;
  size?: SheetSize;
}

interface HeldSheet {
  content: ReactNode;
  placement: SheetPlacement;
  title?: ReactNode;
  size: SheetSize;
}

const SIZES = new Set<SheetSize>(['full', 'sm', 'md', 'lg', 'xl', 'mobile']);
const sizeOf = (size: unknown): SheetSize => (SIZES.has(size as SheetSize) ? (size as SheetSize) : 'md');

export function useDialogSheet() {
  const [sheet, setSheet] = useState<HeldSheet | null>(null);
  const [shown, setShown] = useState(false);
  const sheetRef = useRef<HeldSheet | null>(null);
  const shownRef = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const schedule = (ms: number, run: () => void) => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      run();
    }, ms);
  };
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);

  const put = (next: HeldSheet | null) => {
    sheetRef.current = next;
    setSheet(next);
  };
  const show = (value: boolean) => {
    shownRef.current = value;
    setShown(value);
  };

  const openSheet = useCallback((content: ReactNode, options: SheetOptions = {}) => {
    const open = sheetRef.current && shownRef.current ? sheetRef.current : null;
    const base = open ?? { content, placement: 'right' as SheetPlacement, size: 'md' as SheetSize };
    const placement = options.placement ?? base.placement;
    put({
      ...base,
      ...options,
      content,
      placement: placement === 'bottom' ? 'bottom' : 'right',
      size: sizeOf(options.size ?? base.size),
    });
    if (!open) schedule(10, () => show(true));
  }, []);

  const updateSheet = useCallback((content?: ReactNode, options: SheetOptions = {}) => {
    const current = sheetRef.current;
    if (!current) return;
    put({
      ...current,
      ...options,
      content: content === undefined ? current.content : content,
      size: sizeOf(options.size ?? current.size),
    });
  }, []);

  const closeSheet = useCallback(() => {
    if (!sheetRef.current) return;
    show(false);
    schedule(320, () => put(null));
  }, []);

  return { sheet, shown, openSheet, updateSheet, closeSheet };
}

export function SheetLayer({
  sheet,
  shown,
  onClose,
}: {
  sheet: HeldSheet | null;
  shown: boolean;
  onClose: () => void;
}) {
  if (!sheet) return null;
  return (
    <div className={cn('qz-dialog__sheet-layer', shown && 'is-shown')}>
      <div className="qz-dialog__sheet-dim" aria-hidden="true" onMouseDown={onClose} />
      <section
        className={cn('qz-dialog__sheet', `qz-dialog__sheet--${sheet.placement}`, `qz-dialog__sheet--${sheet.size}`)}
        aria-label={typeof sheet.title === 'string' ? sheet.title : undefined}
      >
        <header className="qz-dialog__sheet-head">
          <div className="qz-dialog__sheet-title">{sheet.title}</div>
          <button
            type="button"
            className="qz-dialog__round"
            aria-label={T.closeSheet}
            title={T.closeSheet}
            onClick={onClose}
          >
            <X size={16} aria-hidden="true" />
          </button>
        </header>
        <div className="qz-dialog__sheet-body">{sheet.content}</div>
      </section>
    </div>
  );
}
