// Focus for the viewer's dialog: it starts on the given element, Tab goes round inside the dialog, focus that
// wanders out is brought back, and on closing it returns to where it was before. Notices stay reachable: the
// archive's notice carries its cancel action while the viewer is open.
import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

const FOCUSABLE =
  'button:not([disabled]), [href], input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';
const NOTICES = '[data-sonner-toaster]';

function focusables(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (element) => !element.closest('[aria-hidden="true"]') && element.getClientRects().length > 0,
  );
}

export function useDialogFocus(rootRef: RefObject<HTMLElement | null>, initialRef: RefObject<HTMLElement | null>) {
  // What had the focus before the dialog, read once when the dialog first renders.
  const [previous] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  // Closing: focus leaving the dialog is no longer brought back.
  const released = useRef(false);

  useLayoutEffect(() => {
    released.current = false;
    (initialRef.current ?? rootRef.current)?.focus();
    return () => {
      released.current = true;
      if (previous?.isConnected) previous.focus();
    };
  }, [previous, rootRef, initialRef]);

  useEffect(() => {
    const onFocusIn = (event: FocusEvent) => {
      const root = rootRef.current;
      const target = event.target as Element | null;
      if (released.current || !root || !target || root.contains(target) || target.closest(NOTICES)) return;
      (initialRef.current ?? root).focus();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      const root = rootRef.current;
      if (event.key !== 'Tab' || !root) return;
      const active = document.activeElement;
      if (active instanceof Element && active.closest(NOTICES)) return;
      const list = focusables(root);
      if (!list.length) return;
      const first = list[0];
      const last = list[list.length - 1];
      const inside = active instanceof HTMLElement && list.includes(active);
      if (event.shiftKey && (!inside || active === first)) {
        event.preventDefault();
        last?.focus();
      } else if (!event.shiftKey && (!inside || active === last)) {
        event.preventDefault();
        first?.focus();
      }
    };
    document.addEventListener('focusin', onFocusIn);
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('focusin', onFocusIn);
      document.removeEventListener('keydown', onKeyDown);
    };
  }, [rootRef, initialRef]);
}
