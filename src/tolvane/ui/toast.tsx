// Notices: the toast library's API as it is, and its toaster with the look the app root uses (Russian labels for
// screen readers instead of the library's own).
import { Toaster as SonnerToaster, toast, type ToasterProps } from 'sonner';
import { useThemeContext } from './theme/ThemeProvider';
import { UI_TEXTS } from './texts';

export { toast };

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
