// The texts of the dialog window and its dock.
export const QZ_DIALOG_TEXTS = {
  a11yTitle: 'Dialog',
  minimize: 'Minimize dialog',
  expand: 'Expand dialog',
  shrink: 'Shrink dialog',
  close: 'Close dialog',
  closeNotice: 'Close',
  closeSheet: 'Close sheet',
  alreadyOpen: 'Окно уже открыто',
  dismissBubble: 'Закрыть',
  dock: 'Свёрнутые окна',
  restore: 'Развернуть окно: ',
  closeDocked: 'Закрыть окно: ',
  outsideDialog: 'useQzDialog() must be used inside <QzDialog>',
} as const;
