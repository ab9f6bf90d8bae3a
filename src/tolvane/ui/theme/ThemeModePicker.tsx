// Appearance picker: light, dark or follow the system; the choice is stored and applied to the document.
import { Check } from 'lucide-react';
import { useEffect, useState } from 'react';
import { readDocumentThemeMode, readStoredThemeMode, setThemeMode } from './appearance';
import { THEME_TEXTS } from './texts';
import { DARK_SCHEME_QUERY, systemPrefersDark, type RequestedThemeMode } from './theme';
import './themePicker.css';

const OPTIONS: Array<[RequestedThemeMode, string]> = [
  ['light', THEME_TEXTS.light],
  ['dark', THEME_TEXTS.dark],
  ['auto', THEME_TEXTS.auto],
];

export function ThemeModePicker() {
  const [mode, setMode] = useState<RequestedThemeMode>(
    () => readDocumentThemeMode() ?? readStoredThemeMode() ?? 'light',
  );
  const [systemDark, setSystemDark] = useState(systemPrefersDark);

  useEffect(() => {
    if (typeof MutationObserver === 'undefined') return undefined;
    const observer = new MutationObserver(() => {
      const stated = readDocumentThemeMode();
      if (stated) setMode(stated);
    });
    observer.observe(document.documentElement, {
      attributes: true,
      attributeFilter: ['class', 'data-theme', 'data-theme-mode'],
    });
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return undefined;
    const query = window.matchMedia(DARK_SCHEME_QUERY);
    const onChange = () => {
      setSystemDark(query.matches);
      if (mode === 'auto') setThemeMode('auto');
    };
    query.addEventListener?.('change', onChange);
    return () => query.removeEventListener?.('change', onChange);
  }, [mode]);

  const choose = (next: RequestedThemeMode) => {
    if (next === mode) return;
    setMode(next);
    setThemeMode(next);
  };

  const hint =
    mode === 'auto'
      ? THEME_TEXTS.autoHintPrefix +
        (systemDark ? THEME_TEXTS.autoHintDark : THEME_TEXTS.autoHintLight) +
        THEME_TEXTS.autoHintSuffix
      : THEME_TEXTS.hint;

  return (
    <div className="qz-theme-picker" role="group" aria-label={THEME_TEXTS.caption}>
      <div className="qz-theme-picker__caption">{THEME_TEXTS.caption}</div>
      <div className="qz-theme-picker__hint">{hint}</div>
      <div className="qz-theme-picker__options">
        {OPTIONS.map(([value, label]) => (
          <button
            key={value}
            type="button"
            className={`qz-theme-picker__option${mode === value ? ' qz-theme-picker__option--chosen' : ''}`}
            aria-pressed={mode === value}
            onClick={() => choose(value)}
          >
            <span className="qz-theme-picker__mark" aria-hidden="true">
              {mode === value ? <Check size={14} /> : null}
            </span>
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
