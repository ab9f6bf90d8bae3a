// Marks the theme root with the current mode and follows the document's theme attributes.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useState,
  type ReactNode,
} from 'react';
import {
  applyBaseColorVariables,
  applyThemeVariables,
  asRequestedMode,
  DARK_SCHEME_QUERY,
  markThemeRoot,
  modeFromAttributes,
  normalizeTheme,
  resolveThemeMode,
  targetElement,
  type RequestedThemeMode,
  type Theme,
  type ThemeInput,
  type ThemeMode,
  type ThemeTarget,
} from './theme';

export interface ThemeContextValue {
  requestedMode: RequestedThemeMode;
  mode: ThemeMode;
  theme: Theme;
  root: HTMLElement | null;
  setMode: (mode: RequestedThemeMode) => void;
  toggleMode: () => void;
}

const ThemeContext = createContext<ThemeContextValue | null>(null);

export function useThemeContext(): ThemeContextValue | null {
  return useContext(ThemeContext);
}

function modeWrittenOn(element: HTMLElement | null): RequestedThemeMode | null {
  if (!element) return null;
  return (
    asRequestedMode(element.getAttribute('data-qz-theme')) ??
    asRequestedMode(element.getAttribute('data-theme')) ??
    (element.classList.contains('dark') ? 'dark' : null)
  );
}

export interface ThemeProviderProps {
  children?: ReactNode;
  theme?: ThemeInput;
  defaultMode?: RequestedThemeMode;
  module?: string;
  target?: ThemeTarget;
}

export function ThemeProvider({ children, theme, defaultMode = 'light', module = 'app', target }: ThemeProviderProps) {
  const element = targetElement(target);
  const [requestedMode, setRequestedMode] = useState<RequestedThemeMode>(
    () => asRequestedMode(theme?.mode) ?? modeWrittenOn(element) ?? defaultMode ?? 'light',
  );
  const [systemTick, setSystemTick] = useState(0);
  const [root, setRoot] = useState<HTMLElement | null>(null);

  useEffect(() => {
    if (requestedMode !== 'auto' || typeof window.matchMedia !== 'function') return undefined;
    const query = window.matchMedia(DARK_SCHEME_QUERY);
    const onChange = () => setSystemTick((tick) => tick + 1);
    query.addEventListener?.('change', onChange);
    return () => query.removeEventListener?.('change', onChange);
  }, [requestedMode]);

  const resolved = useMemo(
    () => normalizeTheme({ ...(theme ?? {}), mode: theme?.mode ?? requestedMode }),
    // systemTick re-resolves "auto" after a system change
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [theme, requestedMode, systemTick],
  );

  useLayoutEffect(() => {
    const marked = theme
      ? applyThemeVariables(resolved, element, { module })
      : markThemeRoot(element, { module, mode: resolved.mode });
    if (theme && marked) applyBaseColorVariables(resolved, marked);
    setRoot(marked);
  }, [resolved, element, module, theme]);

  useEffect(() => {
    if (theme || !element || typeof MutationObserver === 'undefined') return undefined;
    const read = () => {
      const stated = modeFromAttributes(element);
      if (stated) setRequestedMode(stated);
    };
    read();
    const observer = new MutationObserver(read);
    observer.observe(element, { attributes: true, attributeFilter: ['class', 'data-theme', 'data-theme-mode'] });
    return () => observer.disconnect();
  }, [theme, element]);

  const setMode = useCallback((mode: RequestedThemeMode) => setRequestedMode(mode), []);
  const toggleMode = useCallback(
    () => setRequestedMode((current) => (resolveThemeMode(current) === 'dark' ? 'light' : 'dark')),
    [],
  );

  const value = useMemo<ThemeContextValue>(
    () => ({ requestedMode, mode: resolved.mode, theme: resolved, root, setMode, toggleMode }),
    [requestedMode, resolved, root, setMode, toggleMode],
  );
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
