// The user's appearance mode: stored, applied to the document element, and applied again at start.
import { STORAGE_KEYS } from '../../../desktop/texts';
import {
  asRequestedMode,
  DARK_SCHEME_QUERY,
  modeFromAttributes,
  resolveThemeMode,
  type RequestedThemeMode,
} from './theme';

function isFramed(): boolean {
  try {
    return window.top !== window.self;
  } catch {
    return true;
  }
}

export function themeModeStorageKey(): string {
  return isFramed() ? STORAGE_KEYS.framedTheme : STORAGE_KEYS.theme;
}

export function readStoredThemeMode(): RequestedThemeMode | null {
  try {
    return asRequestedMode(window.localStorage.getItem(themeModeStorageKey()));
  } catch {
    return null;
  }
}

export function readDocumentThemeMode(): RequestedThemeMode | null {
  return modeFromAttributes(document.documentElement);
}

export function applyThemeMode(mode: RequestedThemeMode): void {
  const resolved = mode === 'auto' ? resolveThemeMode('auto') : mode;
  const element = document.documentElement;
  element.setAttribute('data-theme', resolved);
  element.setAttribute('data-theme-mode', mode);
  element.classList.toggle('dark', resolved === 'dark');
}

export function setThemeMode(mode: RequestedThemeMode): void {
  applyThemeMode(mode);
  try {
    window.localStorage.setItem(themeModeStorageKey(), mode);
    if (!isFramed()) window.localStorage.setItem(STORAGE_KEYS.themeUserChoice, '1');
  } catch {
    /* storage unavailable */
  }
}

/** Applies the stored mode before the first render, so a chosen theme survives a restart. */
export function applyStoredThemeMode(): void {
  const stored = readStoredThemeMode();
  if (!stored) return;
  applyThemeMode(stored);
  if (stored !== 'auto' || typeof window.matchMedia !== 'function') return;
  // Keep following the system while "auto" stays the stored choice, also when no picker is shown.
  window.matchMedia(DARK_SCHEME_QUERY).addEventListener?.('change', () => {
    if (readStoredThemeMode() === 'auto' && readDocumentThemeMode() === 'auto') applyThemeMode('auto');
  });
}
