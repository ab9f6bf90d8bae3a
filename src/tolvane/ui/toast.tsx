// Notices: the toast library's API as it is, and its toaster with the look the app root uses.
import { Toaster as SonnerToaster, toast, type ToasterProps } from 'sonner';
import { useThemeContext } from './theme/ThemeProvider';

export { toast };

export function Toaster(props: ToasterProps) {
  const mode = useThemeContext()?.mode ?? 'light';
  return <SonnerToaster theme={mode} richColors closeButton position="top-right" {...props} />;
}
