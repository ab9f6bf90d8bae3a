// What the content of a dialog window reaches through `useQzDialog`.
import { createContext, useContext, type ReactNode } from 'react';
import type { QzDialogNotice } from './notices';
import type { SheetOptions } from './sheets';
import { QZ_DIALOG_TEXTS as T } from './texts';

export interface QzDialogContextValue {
  isMobileLayout: boolean;
  /** Shows a notice inside the window; answers its id. */
  notify: (notice: QzDialogNotice) => string;
  dismiss: (id: string) => void;
  clearAll: () => void;
  /** Opens a sheet; when one is open only the given options change. */
  openSheet: (content: ReactNode, options?: SheetOptions) => void;
  updateSheet: (content?: ReactNode, options?: SheetOptions) => void;
  closeSheet: () => void;
}

export const QzDialogContext = createContext<QzDialogContextValue | null>(null);

export function useQzDialog(): QzDialogContextValue {
  const value = useContext(QzDialogContext);
  if (!value) throw new Error(T.outsideDialog);
  return value;
}
