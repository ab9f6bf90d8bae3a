// The dialog window with its dock, notices and sheets.
export { QzDialog, type QzDialogProps } from './QzDialog';
export { useQzDialog, type QzDialogContextValue } from './context';
export { QzDialogDockHost } from './DialogDock';
export { dialogDock, DOCK_ROOT_ID, type DockItem } from './dockStore';
export type { QzDialogNotice, NoticeVariant } from './notices';
export type { SheetOptions, SheetPlacement, SheetSize } from './sheets';
export type { QzDialogSize } from './useDialogLayout';
export { lockPageScroll, pageScrollLockCount } from './scrollLock';
export { QZ_DIALOG_TEXTS } from './texts';
