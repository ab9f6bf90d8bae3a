// The user's appearance mode: stored, applied to the document element, and applied again at start.
import { localStore } from '../../../lib/storage';
import { THEME_STORAGE_KEYS } from './texts';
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
  return isFramed() ? THEME_STORAGE_KEYS.framedTheme : THEME_STORAGE_KEYS.theme;
}

export function readStoredThemeMode(): RequestedThemeMode | null {
  return asRequestedMode(localStore.get(themeModeStorageKey()));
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
  if (localStore.set(themeModeStorageKey(), mode) && !isFramed()) {
    localStore.set(THEME_STORAGE_KEYS.themeUserChoice, '1');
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
