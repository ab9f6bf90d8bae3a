// A hook that turns the confirmation dialog into a promise. The dialog itself (the modal and its animations) is
// loaded with the first question: a screen that only may ask one, such as the profile screen, does not carry it
// from its start.
import { lazy, Suspense, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import type { ConfirmOptions } from './confirmDialog';

export type { ConfirmOptions } from './confirmDialog';

const ConfirmDialog = lazy(() => import('./confirmDialog').then((code) => ({ default: code.ConfirmDialog })));

interface Pending {
  options: ConfirmOptions;
  resolve: (answer: boolean) => void;
}

export interface ConfirmDialogHook {
  confirm: (options: ConfirmOptions | string) => Promise<boolean>;
  dialog: ReactNode;
}

export function useConfirmDialog(): ConfirmDialogHook {
  const [pending, setPending] = useState<Pending | null>(null);
  const pendingRef = useRef<Pending | null>(null);
  // Once asked, the dialog stays mounted, so that it animates its closing.
  const [asked, setAsked] = useState(false);

  const settle = useCallback((answer: boolean) => {
    const current = pendingRef.current;
    pendingRef.current = null;
    setPending(null);
    current?.resolve(answer);
  }, []);

  const confirm = useCallback((options: ConfirmOptions | string) => {
    // A newer question replaces the open one, which counts as cancelled.
    pendingRef.current?.resolve(false);
    return new Promise<boolean>((resolve) => {
      const next = { options: typeof options === 'string' ? { title: options } : options, resolve };
      pendingRef.current = next;
      setAsked(true);
      setPending(next);
    });
  }, []);

  // A dialog that goes away with its owner answers "no", so no caller waits forever.
  useEffect(() => () => pendingRef.current?.resolve(false), []);

  const dialog = asked ? (
    <Suspense fallback={null}>
      <ConfirmDialog options={pending?.options ?? null} onCancel={() => settle(false)} onConfirm={() => settle(true)} />
    </Suspense>
  ) : null;
  return { confirm, dialog };
}
