// The large window of the business modules on the Radix dialog primitive (focus kept inside, the rest of the page
// hidden from screen readers): header with actions, an optional left column, notices and sheets inside the
// window, expand/shrink, and minimising to the dock. The window's inside is rendered into a node of its own that
// moves into the dialog while it is shown, so a minimised window keeps its content and state.
import * as DialogPrimitive from '@radix-ui/react-dialog';
import { AppWindow } from 'lucide-react';
import {
  useCallback,
  useEffect,
  useMemo,
  useState,
  type ComponentPropsWithoutRef,
  type HTMLAttributes,
  type ReactNode,
} from 'react';
import { createPortal } from 'react-dom';
import { cn } from '../cn';
import { LAYER_ATTRIBUTE, layerAbove } from '../layers';
import { QzDialogContext, type QzDialogContextValue } from './context';
import { QzDialogDockHost } from './DialogDock';
import { DialogHeader } from './DialogHeader';
import { useDialogLifecycle } from './lifecycle';
import { NoticeList, randomBase36, useDialogNotices, type NoticePlacement } from './notices';
import { lockPageScroll } from './scrollLock';
import { SheetLayer, useDialogSheet } from './sheets';
import { QZ_DIALOG_TEXTS as T } from './texts';
import { useDialogLayout, type QzDialogSize } from './useDialogLayout';
import '../kit.css';
import './qzDialog.css';

type Renderable = ReactNode | ((context: QzDialogContextValue) => ReactNode);

export interface QzDialogProps {
  open: boolean;
  onOpenChange?: (open: boolean) => void;
  size?: QzDialogSize;
  left?: Renderable;
  leftEnabled?: boolean;
  leftSpan?: 1 | 2 | 3;
  leftClassName?: string;
  rightClassName?: string;
  panelClassName?: string;
  resetOnClose?: boolean;
  closeOnOverlayClick?: boolean;
  closeOnEsc?: boolean;
  noLeftToastPlacement?: 'bottom-right' | 'bottom';
  children?: Renderable;
  a11yTitle?: string;
  a11yDescription?: string;
  rootProps?: HTMLAttributes<HTMLDivElement>;
  contentProps?: Omit<ComponentPropsWithoutRef<typeof DialogPrimitive.Content>, 'children'>;
  overlayProps?: HTMLAttributes<HTMLDivElement>;
  expandable?: boolean;
  defaultExpanded?: boolean;
  autoExpandOnMobile?: boolean;
  mobileBreakpointPx?: number;
  title?: ReactNode;
  headerActions?: ReactNode;
  icon?: ReactNode;
  minimizable?: boolean;
}

const LITE_MODAL_LAYER = '.qz-lite-modal-layer';
const DIALOG_FLOOR_Z = 990;

function dockIconOf(icon: ReactNode, title: ReactNode): ReactNode {
  if (icon) return icon;
  const letter = typeof title === 'string' ? title.trim().charAt(0).toUpperCase() : '';
  return letter ? <span className="qz-dialog-dock__letter">{letter}</span> : <AppWindow size={18} aria-hidden="true" />;
}

const render = (value: Renderable | undefined, context: QzDialogContextValue) =>
  typeof value === 'function' ? value(context) : value;

export function QzDialog(props: QzDialogProps) {
  const { open, onOpenChange, title, icon, minimizable = true, resetOnClose = true } = props;
  const [id] = useState(() => `qz-dialog-${randomBase36(6)}`);
  const [holder] = useState(() => {
    if (typeof document === 'undefined') return null;
    const element = document.createElement('div');
    element.className = 'qz-dialog__holder';
    return element;
  });
  const notices = useDialogNotices();
  const sheet = useDialogSheet();
  const dockIcon = useMemo(() => dockIconOf(icon, title), [icon, title]);
  const life = useDialogLifecycle({
    id,
    open,
    onOpenChange,
    minimizable,
    resetOnClose,
    title: typeof title === 'string' && title ? title : (props.a11yTitle ?? T.a11yTitle),
    dockIcon,
    clearAll: notices.clearAll,
  });
  const layout = useDialogLayout(props);
  const { closeSheet } = sheet;

  useEffect(() => (life.visible ? lockPageScroll() : undefined), [life.visible]);
  useEffect(() => {
    if (!life.visible) closeSheet();
  }, [life.visible, closeSheet]);
  const zIndex = useMemo(() => (life.visible ? layerAbove(DIALOG_FLOOR_Z) : DIALOG_FLOOR_Z), [life.visible]);

  const context = useMemo<QzDialogContextValue>(
    () => ({
      isMobileLayout: layout.isMobileLayout,
      notify: notices.notify,
      dismiss: notices.dismiss,
      clearAll: notices.clearAll,
      openSheet: sheet.openSheet,
      updateSheet: sheet.updateSheet,
      closeSheet: sheet.closeSheet,
    }),
    [
      layout.isMobileLayout,
      notices.notify,
      notices.dismiss,
      notices.clearAll,
      sheet.openSheet,
      sheet.updateSheet,
      sheet.closeSheet,
    ],
  );

  const slot = useCallback(
    (element: HTMLDivElement | null) => {
      if (element && holder && holder.parentElement !== element) element.appendChild(holder);
    },
    [holder],
  );

  const leftShown = (props.leftEnabled ?? props.left != null) && props.left != null;
  const stackedLeft = leftShown && layout.isMobileLayout && layout.expanded;
  const noticePlacement: NoticePlacement = sheet.sheet
    ? 'center'
    : leftShown && !stackedLeft
      ? 'left'
      : (props.noLeftToastPlacement ?? 'bottom-right');
  const noticeList = <NoticeList notices={notices.notices} placement={noticePlacement} onDismiss={notices.dismiss} />;
  const header = (
    <DialogHeader
      title={title}
      a11yTitle={props.a11yTitle ?? T.a11yTitle}
      icon={icon}
      actions={props.headerActions}
      minimizable={minimizable}
      onMinimize={life.minimize}
      toggle={layout.toggle}
      expanded={layout.expanded}
      onClose={life.close}
    />
  );
  const leftSpan = props.leftSpan ?? 2;

  const inside = (
    <QzDialogContext.Provider value={context}>
      {layout.isMobileLayout ? header : null}
      <div className={cn('qz-dialog__body', leftShown && !stackedLeft && `qz-dialog__body--left-${leftSpan}`)}>
        {leftShown && !stackedLeft ? (
          <aside className={cn('qz-dialog__left', props.leftClassName)}>
            <div className="qz-dialog__left-content">{life.contentMounted ? render(props.left, context) : null}</div>
            {noticePlacement === 'left' ? noticeList : null}
          </aside>
        ) : null}
        <div className={cn('qz-dialog__main', props.rightClassName)}>
          {layout.isMobileLayout ? null : header}
          <div className="qz-dialog__scroll" data-qz-scroll="">
            {stackedLeft && life.contentMounted ? (
              <div className={cn('qz-dialog__left-stacked', props.leftClassName)}>{render(props.left, context)}</div>
            ) : null}
            {life.contentMounted ? render(props.children, context) : null}
          </div>
        </div>
      </div>
      {noticePlacement !== 'left' ? noticeList : null}
      <SheetLayer sheet={sheet.sheet} shown={sheet.shown && life.visible} onClose={sheet.closeSheet} />
    </QzDialogContext.Provider>
  );

  const { className: rootClass, ...rootRest } = props.rootProps ?? {};
  const { className: overlayClass, ...overlayRest } = props.overlayProps ?? {};
  const { className: contentClass, ...contentRest } = props.contentProps ?? {};
  return (
    <DialogPrimitive.Root open={life.visible} modal>
      {holder && (life.visible || life.contentMounted) ? createPortal(inside, holder) : null}
      <QzDialogDockHost />
      <DialogPrimitive.Portal>
        <div {...rootRest} className={cn('qz-dialog', rootClass)} style={{ zIndex }} {...{ [LAYER_ATTRIBUTE]: '' }}>
          <div
            {...overlayRest}
            className={cn('qz-dialog__overlay', overlayClass)}
            aria-hidden="true"
            onMouseDown={(event) => {
              overlayRest.onMouseDown?.(event);
              const target = event.target as Element;
              if (event.target !== event.currentTarget || target.closest(LITE_MODAL_LAYER)) return;
              if (props.closeOnOverlayClick !== false) life.close();
            }}
          />
          <DialogPrimitive.Content
            {...contentRest}
            id={id}
            ref={slot}
            data-qz-panel=""
            {...(props.a11yDescription ? {} : { 'aria-describedby': undefined })}
            className={cn(
              'qz-dialog__panel',
              `qz-dialog__panel--${layout.size}`,
              layout.panelClasses,
              props.panelClassName,
              contentClass,
            )}
            onOpenAutoFocus={(event) => {
              event.preventDefault();
              (event.currentTarget as HTMLElement | null)?.focus({ preventScroll: true });
            }}
            onEscapeKeyDown={(event) => {
              event.preventDefault();
              if (sheet.sheet && sheet.shown) sheet.closeSheet();
              else if (props.closeOnEsc !== false) life.close();
            }}
            onPointerDownOutside={(event) => event.preventDefault()}
            onInteractOutside={(event) => event.preventDefault()}
          >
            {props.a11yDescription ? (
              <DialogPrimitive.Description className="qz-ui-visually-hidden">
                {props.a11yDescription}
              </DialogPrimitive.Description>
            ) : null}
          </DialogPrimitive.Content>
        </div>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}
