// Notices: the toast library's API as it is, and its toaster with the look the app root uses (Russian labels for
// screen readers instead of the library's own).
import { Toaster as SonnerToaster, toast, type ToasterProps } from 'sonner';
import { useThemeContext } from './theme/ThemeProvider';
import { UI_TEXTS } from './texts';

export { toast };

/**
 * The action slot of a notice while its action is under way ("Отменяем…"): the action's place, shown disabled, so
 * the notice keeps its layout and a second press does nothing. A notice's own action keeps it open when its
 * handler calls `event.preventDefault()`.
 */
export function busyToastAction(label: string) {
  return (
    <button type="button" data-button="" data-action="" disabled aria-disabled="true" className="qz-ui-toast-busy">
      {label}
    </button>
  );
}

export function Toaster({ toastOptions, ...props }: ToasterProps) {
  const mode = useThemeContext()?.mode ?? 'light';
  return (
    <SonnerToaster
      theme={mode}
      richColors
      closeButton
      position="top-right"
      customAriaLabel={UI_TEXTS.notices}
      toastOptions={{ closeButtonAriaLabel: UI_TEXTS.closeNotice, ...toastOptions }}
      {...props}
    />
  );
}
