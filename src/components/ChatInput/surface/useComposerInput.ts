// The text field's helpers: placeholder, key handling, insertion at the caret and automatic focus.
import { EVENTS } from '../../../platform/texts';
import { useCallback, useEffect, useRef, type KeyboardEvent } from 'react';

export const COMPOSER_INSERT_EVENT = EVENTS.composerInsert;
const FOCUS_RETRY_MS = 100;
const FOCUS_WINDOW_MS = 1500;

function coarsePointer(): boolean {
  try {
    return window.matchMedia('(pointer: coarse)').matches;
  } catch {
    return false;
  }
}

function finePointer(): boolean {
  try {
    return window.matchMedia('(hover: hover) and (pointer: fine)').matches;
  } catch {
    return true;
  }
}

function anotherFieldFocused(field: HTMLElement): boolean {
  const active = document.activeElement as HTMLElement | null;
  if (!active || active === field || active === document.body) return false;
  return (
    active instanceof HTMLInputElement ||
    active instanceof HTMLTextAreaElement ||
    active instanceof HTMLSelectElement ||
    active.isContentEditable
  );
}

export interface ComposerInputArgs {
  sessionId: string;
  writable: boolean;
  setText: (update: (current: string) => string) => void;
  onSubmit: () => void;
  onEscape: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
}

export function useComposerInput({ sessionId, writable, setText, onSubmit, onEscape }: ComposerInputArgs) {
  const fieldRef = useRef<HTMLTextAreaElement | null>(null);
  // The open article editor's own insertion, handed over when the editor is ready.
  const articleInsert = useRef<((text: string) => void) | null>(null);
  const latest = useRef({ sessionId, setText });
  latest.current = { sessionId, setText };

  const handleStopWrapLocal = useCallback(
    (event: KeyboardEvent<HTMLTextAreaElement>) => {
      if (event.key === 'Escape') return onEscape(event);
      if (event.key !== 'Enter') return;
      const native = event.nativeEvent;
      if (event.shiftKey || event.ctrlKey || event.metaKey || event.altKey) return;
      if (native.isComposing || native.keyCode === 229) return;
      if (coarsePointer()) return;
      event.preventDefault();
      onSubmit();
    },
    [onEscape, onSubmit],
  );

  const insertTextAtCursor = useCallback((inserted: string) => {
    if (articleInsert.current) return articleInsert.current(inserted);
    const field = fieldRef.current;
    if (!field) {
      latest.current.setText((current) => current + inserted);
      return;
    }
    const start = field.selectionStart ?? field.value.length;
    const end = field.selectionEnd ?? start;
    latest.current.setText((current) => current.slice(0, start) + inserted + current.slice(end));
    field.focus({ preventScroll: true });
    requestAnimationFrame(() => {
      const caret = start + inserted.length;
      field.setSelectionRange(caret, caret);
    });
  }, []);

  useEffect(() => {
    const onInsert = (event: Event) => {
      const detail = (event as CustomEvent<{ sessionId?: unknown; text?: unknown } | null>).detail;
      if (typeof detail?.text !== 'string') return;
      const target = typeof detail.sessionId === 'string' ? detail.sessionId.trim() : '';
      if (target && target !== latest.current.sessionId) return;
      insertTextAtCursor(detail.text);
    };
    window.addEventListener(COMPOSER_INSERT_EVENT, onInsert);
    return () => window.removeEventListener(COMPOSER_INSERT_EVENT, onInsert);
  }, [insertTextAtCursor]);

  // Focus the field when the chat changes, on desktop pointers only, without stealing it from another field.
  useEffect(() => {
    if (!writable || !sessionId || !finePointer()) return;
    const startedAt = Date.now();
    let timer: ReturnType<typeof setTimeout> | null = null;
    const stop = () => {
      if (timer) clearTimeout(timer);
      timer = null;
      window.removeEventListener('pointerdown', stop, true);
      window.removeEventListener('keydown', stop, true);
    };
    const attempt = () => {
      const field = fieldRef.current;
      const usable = field && !field.disabled && !field.readOnly && field.offsetParent !== null;
      if (usable && !anotherFieldFocused(field)) {
        field.focus({ preventScroll: true });
        if (document.activeElement === field) return stop();
      }
      if (field && anotherFieldFocused(field)) return stop();
      if (Date.now() - startedAt >= FOCUS_WINDOW_MS) return stop();
      timer = setTimeout(attempt, FOCUS_RETRY_MS);
    };
    window.addEventListener('pointerdown', stop, true);
    window.addEventListener('keydown', stop, true);
    attempt();
    return stop;
  }, [sessionId, writable]);

  const setArticleInsert = useCallback((insert: ((text: string) => void) | null) => {
    articleInsert.current = insert;
  }, []);

  return { fieldRef, handleStopWrapLocal, insertTextAtCursor, setArticleInsert };
}
