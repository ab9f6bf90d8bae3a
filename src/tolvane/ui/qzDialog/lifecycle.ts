// The life of a dialog window: visible, minimised to the dock, asked to open while docked (turned back with the
// dock's attention), closed; and its content, mounted at the first idle moment and unmounted 340 ms after the
// window hides for good.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { dialogDock } from './dockStore';

const UNMOUNT_AFTER_MS = 340;
const IDLE_TIMEOUT_MS = 200;

function whenIdle(run: () => void): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(run, { timeout: IDLE_TIMEOUT_MS });
    return () => window.cancelIdleCallback(handle);
  }
  const timer = setTimeout(run, 0);
  return () => clearTimeout(timer);
}

export interface LifecycleOptions {
  id: string;
  open: boolean;
  onOpenChange?: (open: boolean) => void;
  minimizable: boolean;
  resetOnClose: boolean;
  title: string;
  dockIcon: ReactNode;
  clearAll: () => void;
}

export function useDialogLifecycle({
  id,
  open,
  onOpenChange,
  minimizable,
  resetOnClose,
  title,
  dockIcon,
  clearAll,
}: LifecycleOptions) {
  const docked = useSyncExternalStore(
    dialogDock.subscribe,
    () => dialogDock.has(id),
    () => false,
  );
  const visible = open && !docked;
  const latest = useRef({ onOpenChange, resetOnClose, clearAll });
  latest.current = { onOpenChange, resetOnClose, clearAll };

  // Asked to open while docked: the dock item calls for attention and the request is turned back.
  useEffect(() => {
    if (!open || !docked) return;
    dialogDock.attention(id);
    latest.current.onOpenChange?.(false);
  }, [open, docked, id]);

  // Closed for good (not minimised, not turned back): its notices go with it.
  const wasOpen = useRef(open);
  useEffect(() => {
    if (wasOpen.current && !open && !dialogDock.has(id) && latest.current.resetOnClose) latest.current.clearAll();
    wasOpen.current = open;
  }, [open, id]);

  useEffect(() => () => dialogDock.remove(id), [id]);

  const [contentMounted, setContentMounted] = useState(false);
  useEffect(() => {
    if (visible) return contentMounted ? undefined : whenIdle(() => setContentMounted(true));
    if (docked || !contentMounted) return;
    const timer = setTimeout(() => setContentMounted(false), UNMOUNT_AFTER_MS);
    return () => clearTimeout(timer);
  }, [visible, docked, contentMounted]);

  const close = useCallback(() => {
    dialogDock.remove(id);
    latest.current.onOpenChange?.(false);
  }, [id]);

  const minimize = useCallback(() => {
    if (!minimizable || !visible) return;
    dialogDock.put({
      id,
      icon: dockIcon,
      title,
      onRestore: () => {
        dialogDock.remove(id);
        latest.current.onOpenChange?.(true);
      },
      onClose: () => {
        dialogDock.remove(id);
        if (latest.current.resetOnClose) latest.current.clearAll();
      },
    });
    latest.current.onOpenChange?.(false);
  }, [id, minimizable, visible, dockIcon, title]);

  return { visible, docked, contentMounted, close, minimize };
}
