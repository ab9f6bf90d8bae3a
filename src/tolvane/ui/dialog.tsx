// Modal dialogs on the Radix dialog primitive, which keeps focus inside, closes on Escape and hides the rest of
// the page from screen readers; framer-motion animates opening and closing (its features load on first use).
import * as DialogPrimitive from '@radix-ui/react-dialog';
import { AnimatePresence, m } from 'framer-motion';
import { X } from 'lucide-react';
import {
  forwardRef,
  useEffect,
  useMemo,
  useRef,
  type ComponentPropsWithoutRef,
  type ElementRef,
  type HTMLAttributes,
  type ReactElement,
  type ReactNode,
  type RefObject,
} from 'react';
import { cn } from './cn';
import { LAYER_ATTRIBUTE, layerAbove } from './layers';
import { MotionFeatures } from './lazyMotion';
import { UI_TEXTS } from './texts';
import './dialog.css';

const EASE_OUT: [number, number, number, number] = [0.33, 1, 0.68, 1];
const TRANSITION = { duration: 0.2, ease: EASE_OUT };

/** Remembers what had the focus when a dialog opened, to give it back when it closes. */
function useReturnFocus(open: boolean) {
  const previous = useRef<HTMLElement | null>(null);
  if (open && previous.current === null && typeof document !== 'undefined') {
    previous.current = document.activeElement as HTMLElement | null;
  }
  return (event: Event) => {
    event.preventDefault();
    const target = previous.current;
    previous.current = null;
    if (target && target.isConnected && typeof target.focus === 'function') target.focus();
  };
}

function useBodyScrollLock(active: boolean) {
  useEffect(() => {
    if (!active || typeof document === 'undefined') return;
    const body = document.body;
    const previous = body.style.overflow;
    body.style.overflow = 'hidden';
    return () => {
      body.style.overflow = previous;
    };
  }, [active]);
}

/* Modal: a bare modal layer whose single child is the dialog panel. */

export interface ModalProps {
  isOpen: boolean;
  onOverlayClick?: () => void;
  /** Escape inside the modal; without it Escape does nothing. */
  onEscape?: () => void;
  /** Where the focus goes when the modal opens; the first focusable element otherwise. */
  initialFocusRef?: RefObject<HTMLElement | null>;
  overlayClassName?: string;
  children: ReactElement;
}

export function Modal({ isOpen, onOverlayClick, onEscape, initialFocusRef, overlayClassName, children }: ModalProps) {
  const returnFocus = useReturnFocus(isOpen);
  return (
    <DialogPrimitive.Root open={isOpen}>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Overlay
          className={cn('qz-ui-modal__overlay', overlayClassName)}
          onClick={(event) => {
            if (event.target === event.currentTarget) onOverlayClick?.();
          }}
        >
          <DialogPrimitive.Content
            asChild
            aria-describedby={undefined}
            onEscapeKeyDown={(event) => {
              event.preventDefault();
              onEscape?.();
            }}
            onPointerDownOutside={(event) => event.preventDefault()}
            onOpenAutoFocus={(event) => {
              if (!initialFocusRef?.current) return;
              event.preventDefault();
              initialFocusRef.current.focus();
            }}
            onCloseAutoFocus={returnFocus}
          >
            {children}
          </DialogPrimitive.Content>
        </DialogPrimitive.Overlay>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}

/* DialogShell: the animated dialog frame used by the screens and the lite modals. */

export interface DialogShellProps {
  open: boolean;
  title?: ReactNode;
  titleLeading?: ReactNode;
  footer?: ReactNode;
  children?: ReactNode;
  onOpenChange?: (open: boolean) => void;
  onExitComplete?: () => void;
  closeOnOverlayClick?: boolean;
  closeOnEscape?: boolean;
  closeDisabled?: boolean;
  lockBodyScroll?: boolean;
  initialFocusRef?: RefObject<HTMLElement | null>;
  ariaLabel?: string;
  ariaLabelledBy?: string;
  containerClassName?: string;
  panelClassName?: string;
  overlayClassName?: string;
  bodyClassName?: string;
  /** Default: 999, or above the open layers when there are any. */
  zIndex?: number;
}

export function DialogShell({
  open,
  title,
  titleLeading,
  footer,
  children,
  onOpenChange,
  onExitComplete,
  closeOnOverlayClick = true,
  closeOnEscape = true,
  closeDisabled = false,
  lockBodyScroll = true,
  initialFocusRef,
  ariaLabel,
  ariaLabelledBy,
  containerClassName,
  panelClassName,
  overlayClassName,
  bodyClassName,
  zIndex: zIndexGiven,
}: DialogShellProps) {
  // Without a given z-index a dialog opens above every layer already open (its opener included).
  const zIndex = useMemo(() => zIndexGiven ?? (open ? layerAbove(999) : 999), [open, zIndexGiven]);
  const closeRef = useRef<HTMLButtonElement>(null);
  const panelRef = useRef<HTMLDivElement>(null);
  const returnFocus = useReturnFocus(open);
  useBodyScrollLock(open && lockBodyScroll);
  const hasTitle = title !== undefined && title !== null && title !== false;

  const requestClose = () => {
    if (!closeDisabled) onOpenChange?.(false);
  };

  return (
    <DialogPrimitive.Root open={open} modal>
      <MotionFeatures active={open}>
        <AnimatePresence onExitComplete={onExitComplete}>
          {open ? (
            <DialogPrimitive.Portal forceMount key="qz-dialog-shell">
              <div className={cn('qz-ui-shell', containerClassName)} style={{ zIndex }} {...{ [LAYER_ATTRIBUTE]: '' }}>
                <m.div
                  className={cn('qz-ui-shell__overlay', overlayClassName)}
                  style={{ zIndex: zIndex - 1 }}
                  initial={{ opacity: 0 }}
                  animate={{ opacity: 1 }}
                  exit={{ opacity: 0 }}
                  transition={TRANSITION}
                  aria-hidden="true"
                  onMouseDown={(event) => {
                    if (event.target === event.currentTarget && closeOnOverlayClick) requestClose();
                  }}
                />
                <DialogPrimitive.Content
                  forceMount
                  asChild
                  aria-describedby={undefined}
                  aria-label={hasTitle ? undefined : ariaLabel}
                  {...(ariaLabelledBy ? { 'aria-labelledby': ariaLabelledBy } : {})}
                  onEscapeKeyDown={(event) => {
                    event.preventDefault();
                    if (closeOnEscape) requestClose();
                  }}
                  onPointerDownOutside={(event) => event.preventDefault()}
                  onInteractOutside={(event) => event.preventDefault()}
                  onOpenAutoFocus={(event) => {
                    event.preventDefault();
                    const focus = () =>
                      (initialFocusRef?.current ?? closeRef.current ?? panelRef.current)?.focus({
                        preventScroll: true,
                      });
                    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(focus);
                    else focus();
                  }}
                  onCloseAutoFocus={returnFocus}
                >
                  <m.div
                    ref={panelRef}
                    tabIndex={-1}
                    aria-modal="true"
                    className={cn('qz-ui-shell__panel', panelClassName)}
                    style={{ zIndex }}
                    initial={{ opacity: 0, scale: 0.98 }}
                    animate={{ opacity: 1, scale: 1 }}
                    exit={{ opacity: 0, scale: 0.98 }}
                    transition={TRANSITION}
                  >
                    {hasTitle ? (
                      <div className="qz-ui-shell__head">
                        {titleLeading ? <span className="qz-ui-shell__leading">{titleLeading}</span> : null}
                        <DialogPrimitive.Title className="qz-ui-shell__title">{title}</DialogPrimitive.Title>
                        <button
                          ref={closeRef}
                          type="button"
                          className="qz-ui-shell__close"
                          aria-label={UI_TEXTS.close}
                          title={UI_TEXTS.close}
                          disabled={closeDisabled}
                          onClick={requestClose}
                        >
                          <X size={18} aria-hidden="true" />
                        </button>
                      </div>
                    ) : null}
                    <div className={cn('qz-ui-shell__body', bodyClassName)}>{children}</div>
                    {footer ? <div className="qz-ui-shell__footer">{footer}</div> : null}
                  </m.div>
                </DialogPrimitive.Content>
              </div>
            </DialogPrimitive.Portal>
          ) : null}
        </AnimatePresence>
      </MotionFeatures>
    </DialogPrimitive.Root>
  );
}

/* The Radix dialog parts, styled. */

export const Dialog = DialogPrimitive.Root;
export const DialogTrigger = DialogPrimitive.Trigger;
export const DialogPortal = DialogPrimitive.Portal;
export const DialogClose = DialogPrimitive.Close;

export const DialogOverlay = forwardRef<
  ElementRef<typeof DialogPrimitive.Overlay>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Overlay>
>(function DialogOverlay({ className, ...props }, ref) {
  return <DialogPrimitive.Overlay ref={ref} className={cn('qz-ui-dialog__overlay', className)} {...props} />;
});

export const DialogContent = forwardRef<
  ElementRef<typeof DialogPrimitive.Content>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Content>
>(function DialogContent({ className, children, ...props }, ref) {
  return (
    <DialogPortal>
      <DialogOverlay />
      <DialogPrimitive.Content ref={ref} className={cn('qz-ui-dialog__content', className)} {...props}>
        {children}
        <DialogPrimitive.Close className="qz-ui-dialog__close">
          <X size={16} aria-hidden="true" />
          <span className="qz-ui-visually-hidden">{UI_TEXTS.closeSr}</span>
        </DialogPrimitive.Close>
      </DialogPrimitive.Content>
    </DialogPortal>
  );
});

export function DialogHeader({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn('qz-ui-dialog__header', className)} {...props} />;
}

export function DialogFooter({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn('qz-ui-dialog__footer', className)} {...props} />;
}

export const DialogTitle = forwardRef<
  ElementRef<typeof DialogPrimitive.Title>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Title>
>(function DialogTitle({ className, ...props }, ref) {
  return <DialogPrimitive.Title ref={ref} className={cn('qz-ui-dialog__title', className)} {...props} />;
});

export const DialogDescription = forwardRef<
  ElementRef<typeof DialogPrimitive.Description>,
  ComponentPropsWithoutRef<typeof DialogPrimitive.Description>
>(function DialogDescription({ className, ...props }, ref) {
  return <DialogPrimitive.Description ref={ref} className={cn('qz-ui-dialog__description', className)} {...props} />;
});
