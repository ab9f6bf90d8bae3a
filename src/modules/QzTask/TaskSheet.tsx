// A sheet over the quick form: dimmed backdrop, handle, title, close button. It slides in on the next frame and
// out over 200 ms; a reset removes it at once.
import { X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { IconButton } from '../../tolvane/ui';
import { TASK_BOARD_TEXTS as T } from './taskBoardTexts';

export interface SheetContent {
  id: string;
  title: string;
  subtitle?: string;
  full?: boolean;
  body: ReactNode;
}

export function useTaskSheet() {
  const [content, setContent] = useState<SheetContent | null>(null);
  const [shown, setShown] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  const open = useCallback((next: SheetContent) => {
    window.clearTimeout(timer.current);
    setContent(next);
    setShown(false);
    window.requestAnimationFrame(() => setShown(true));
  }, []);
  const close = useCallback(() => {
    setShown(false);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setContent(null), 200);
  }, []);
  const reset = useCallback(() => {
    window.clearTimeout(timer.current);
    setContent(null);
    setShown(false);
  }, []);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  return { content, shown, open, close, reset };
}

export function TaskSheet({ sheet }: { sheet: ReturnType<typeof useTaskSheet> }) {
  const { content, shown, close } = sheet;
  // Escape closes the sheet first, before the popover under it hears it.
  useEffect(() => {
    if (!content) return undefined;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      close();
    };
    window.addEventListener('keydown', onKey, true);
    return () => window.removeEventListener('keydown', onKey, true);
  }, [close, content]);
  if (!content) return null;
  return (
    <div
      className={`qz-task-sheet${shown ? ' qz-task-sheet--shown' : ''}${content.full ? ' qz-task-sheet--full' : ''}`}
    >
      <div className="qz-task-sheet__backdrop" aria-hidden="true" onClick={close} />
      <section className="qz-task-sheet__panel" role="dialog" aria-label={content.title}>
        <span className="qz-task-sheet__handle" aria-hidden="true" />
        <header className="qz-task-sheet__head">
          <div>
            <h3 className="qz-task-sheet__title">{content.title}</h3>
            {content.subtitle ? <p className="qz-task-muted">{content.subtitle}</p> : null}
          </div>
          <IconButton aria-label={T.close} title={T.close} onClick={close}>
            <X size={16} aria-hidden="true" />
          </IconButton>
        </header>
        <div className="qz-task-sheet__body">{content.body}</div>
      </section>
    </div>
  );
}
