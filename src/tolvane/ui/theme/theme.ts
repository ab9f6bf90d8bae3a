// Theme objects, their CSS variables ("--qz-" + token path) and the marks on the theme root element.
import { isPlainObject } from '../../../lib/object';
import { darkTokens, lightTokens, type TokenTree } from './tokens';

export type ThemeMode = 'light' | 'dark';
export type RequestedThemeMode = ThemeMode | 'auto';

export interface ThemeBehavior {
  density: string;
  surface: string;
  motion: string;
}

export interface Theme {
  mode: ThemeMode;
  tokens: TokenTree;
  components: Record<string, Record<string, string | number>>;
  behavior: ThemeBehavior;
}

export interface ThemeInput {
  mode?: string;
  tokens?: Record<string, unknown>;
  components?: Record<string, Record<string, string | number>>;
  behavior?: Partial<ThemeBehavior>;
}

const DEFAULT_BEHAVIOR: ThemeBehavior = { density: 'comfortable', surface: 'solid', motion: 'full' };
export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';
const THEME_VARS_ATTRIBUTE = 'data-qz-theme-vars';

export function systemPrefersDark(): boolean {
  try {
    return typeof window !== 'undefined' && typeof window.matchMedia === 'function'
      ? window.matchMedia(DARK_SCHEME_QUERY).matches
      : false;
  } catch {
    return false;
  }
}

export function asRequestedMode(value: unknown): RequestedThemeMode | null {
  return value === 'light' || value === 'dark' || value === 'auto' ? value : null;
}

/** The mode the appearance attributes state: `data-theme-mode` first, then `data-theme`, then the class "dark". */
export function modeFromAttributes(element: Element | null): RequestedThemeMode | null {
  if (!element) return null;
  return (
    asRequestedMode(element.getAttribute('data-theme-mode')) ??
    asRequestedMode(element.getAttribute('data-theme')) ??
    (element.classList.contains('dark') ? 'dark' : null)
  );
}

export function resolveThemeMode(mode: unknown): ThemeMode {
  if (mode === 'light' || mode === 'dark') return mode;
  return systemPrefersDark() ? 'dark' : 'light';
}

function deepMerge(base: TokenTree, extra: Record<string, unknown>): TokenTree {
  const out: TokenTree = { ...base };
  for (const [key, value] of Object.entries(extra)) {
    if (value === undefined) continue;
    const current = out[key];
    if (isPlainObject(current) && isPlainObject(value)) out[key] = deepMerge(current, value);
    else out[key] = value as TokenTree[string];
  }
  return out;
}

function isCompleteTheme(theme: unknown): theme is Theme {
  return isPlainObject(theme) && 'mode' in theme && 'tokens' in theme && 'behavior' in theme && 'components' in theme;
}

export function normalizeTheme(theme?: ThemeInput | null): Theme {
  const mode = resolveThemeMode(theme?.mode);
  const base = mode === 'dark' ? darkTokens() : lightTokens();
  const components: Theme['components'] = {};
  for (const [name, props] of Object.entries(theme?.components ?? {})) components[name] = { ...props };
  return {
    mode,
    tokens: deepMerge(base, theme?.tokens ?? {}),
    components,
    behavior: { ...DEFAULT_BEHAVIOR, ...(theme?.behavior ?? {}) },
  };
}

export function kebab(segment: string): string {
  return segment
    .replace(/([a-z0-9])([A-Z])/g, '$1-$2')
    .replace(/[\s_]+/g, '-')
    .toLowerCase();
}

export function themeCssVariables(theme: Theme | ThemeInput): Record<string, string> {
  const full = isCompleteTheme(theme) ? theme : normalizeTheme(theme);
  const out: Record<string, string> = {};
  const walk = (node: TokenTree, path: string[]) => {
    for (const [key, value] of Object.entries(node)) {
      if (typeof value === 'string' || typeof value === 'number')
        out[`--qz-${[...path, key].map(kebab).join('-')}`] = String(value);
      else if (isPlainObject(value)) walk(value, [...path, key]);
    }
  };
  walk(full.tokens, []);
  for (const [component, props] of Object.entries(full.components)) {
    for (const [prop, value] of Object.entries(props)) {
      out[`--qz-component-${kebab(component)}-${kebab(prop)}`] = String(value);
    }
  }
  return out;
}

export type ThemeTarget = Element | ShadowRoot | Document | null | undefined;

export function targetElement(target?: ThemeTarget): HTMLElement | null {
  if (target === undefined || target === null) {
    return typeof document !== 'undefined' ? document.documentElement : null;
  }
  if (typeof Document !== 'undefined' && target instanceof Document) return target.documentElement;
  if (typeof ShadowRoot !== 'undefined' && target instanceof ShadowRoot) return target.host as HTMLElement;
  return target as HTMLElement;
}

export interface MarkOptions {
  module?: string;
  mode?: string;
  density?: string;
  surface?: string;
}

export function markThemeRoot(target: ThemeTarget, options: MarkOptions = {}): HTMLElement | null {
  const element = targetElement(target);
  if (!element) return null;
  element.setAttribute('data-qz-root', '');
  if (options.module) element.setAttribute('data-qz-module', options.module);
  if (options.mode) element.setAttribute('data-qz-theme', resolveThemeMode(options.mode));
  if (options.density) element.setAttribute('data-qz-density', options.density);
  if (options.surface) element.setAttribute('data-qz-surface', options.surface);
  return element;
}

function removeRecordedVariables(element: HTMLElement): void {
  const recorded = element.getAttribute(THEME_VARS_ATTRIBUTE);
  if (!recorded) return;
  for (const name of recorded.split(',')) if (name) element.style.removeProperty(name);
}

export function applyThemeVariables(
  theme: Theme | ThemeInput,
  target?: ThemeTarget,
  options: { module?: string; preserveExisting?: boolean } = {},
): HTMLElement | null {
  const element = targetElement(target);
  if (!element) return null;
  const full = isCompleteTheme(theme) ? theme : normalizeTheme(theme);
  markThemeRoot(element, {
    module: options.module,
    mode: full.mode,
    density: full.behavior.density,
    surface: full.behavior.surface,
  });
  if (!options.preserveExisting) removeRecordedVariables(element);
  const variables = themeCssVariables(full);
  for (const [name, value] of Object.entries(variables)) element.style.setProperty(name, value);
  const names = [...new Set(Object.keys(variables))].sort();
  if (names.length) element.setAttribute(THEME_VARS_ATTRIBUTE, names.join(','));
  else element.removeAttribute(THEME_VARS_ATTRIBUTE);
  return element;
}

export function clearTheme(target?: ThemeTarget): HTMLElement | null {
  const element = targetElement(target);
  if (!element) return null;
  removeRecordedVariables(element);
  for (const name of [THEME_VARS_ATTRIBUTE, 'data-qz-theme', 'data-qz-density', 'data-qz-surface']) {
    element.removeAttribute(name);
  }
  return element;
}

function round1(value: number): number {
  return Math.round(value * 10) / 10;
}

function clampByte(value: number): number {
  return Math.min(255, Math.max(0, value));
}

export function toHslTriplet(color: unknown): string | null {
  if (typeof color !== 'string' || !color.trim()) return null;
  const text = color.trim();
  if (/^-?\d+(\.\d+)?\s+-?\d+(\.\d+)?%\s+-?\d+(\.\d+)?%$/.test(text)) return text;
  let rgb: [number, number, number] | null = null;
  const hex = /^#?([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text);
  if (hex) {
    const digits = hex[1].length === 3 ? [...hex[1]].map((d) => d + d).join('') : hex[1];
    rgb = [0, 2, 4].map((at) => parseInt(digits.slice(at, at + 2), 16)) as [number, number, number];
  }
  const rgbFn = /^rgba?\(\s*(-?[\d.]+)\s*[, ]\s*(-?[\d.]+)\s*[, ]\s*(-?[\d.]+)\s*(?:[,/]\s*[\d.]+%?\s*)?\)$/i.exec(
    text,
  );
  if (rgbFn) rgb = [Number(rgbFn[1]), Number(rgbFn[2]), Number(rgbFn[3])];
  const hslFn =
    /^hsla?\(\s*(-?[\d.]+)(?:deg)?\s*[, ]\s*(-?[\d.]+)%\s*[, ]\s*(-?[\d.]+)%\s*(?:[,/]\s*[\d.]+%?\s*)?\)$/i.exec(text);
  if (hslFn) return `${round1(Number(hslFn[1]))} ${round1(Number(hslFn[2]))}% ${round1(Number(hslFn[3]))}%`;
  if (!rgb || rgb.some((part) => !Number.isFinite(part))) return null;
  const [r, g, b] = rgb.map((part) => clampByte(part) / 255);
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const delta = max - min;
  const lightness = (max + min) / 2;
  const saturation = delta === 0 ? 0 : delta / (1 - Math.abs(2 * lightness - 1));
  let hue = 0;
  if (delta !== 0) {
    if (max === r) hue = ((((g - b) / delta) % 6) + 6) % 6;
    else if (max === g) hue = (b - r) / delta + 2;
    else hue = (r - g) / delta + 4;
  }
  hue = (hue * 60 + 360) % 360;
  return `${round1(hue)} ${round1(saturation * 100)}% ${round1(lightness * 100)}%`;
}

const BASE_COLOR_MAP: Array<[string, string[]]> = [
  ['--background', ['bg', 'canvas']],
  ['--foreground', ['text', 'primary']],
  ['--card', ['bg', 'surface']],
  ['--card-foreground', ['text', 'primary']],
  ['--popover', ['bg', 'surfaceElevated']],
  ['--popover-foreground', ['text', 'primary']],
  ['--primary', ['action', 'primary']],
  ['--primary-foreground', ['action', 'primaryText']],
  ['--secondary', ['action', 'secondary']],
  ['--secondary-foreground', ['action', 'secondaryText']],
  ['--muted', ['bg', 'muted']],
  ['--muted-foreground', ['text', 'muted']],
  ['--accent', ['bg', 'accentSubtle']],
  ['--accent-foreground', ['text', 'accent']],
  ['--destructive', ['status', 'danger']],
  ['--destructive-foreground', ['status', 'dangerText']],
  ['--border', ['border', 'default']],
  ['--input', ['border', 'default']],
  ['--ring', ['border', 'focus']],
];

function tokenAt(tree: TokenTree, path: string[]): unknown {
  let node: unknown = tree;
  for (const key of path) node = isPlainObject(node) ? node[key] : undefined;
  return node;
}

export function baseColorVariables(theme: Theme | ThemeInput): Record<string, string> {
  const full = isCompleteTheme(theme) ? theme : normalizeTheme(theme);
  const out: Record<string, string> = {};
  for (const [name, path] of BASE_COLOR_MAP) {
    const triplet = toHslTriplet(tokenAt(full.tokens, ['color', ...path]));
    if (triplet) out[name] = triplet;
  }
  const radius = tokenAt(full.tokens, ['radius', 'md']);
  if (typeof radius === 'string' || typeof radius === 'number') out['--radius'] = String(radius);
  return out;
}

export function applyBaseColorVariables(theme: Theme | ThemeInput, target?: ThemeTarget): HTMLElement | null {
  const element = targetElement(target);
  if (!element) return null;
  for (const [name, value] of Object.entries(baseColorVariables(theme))) element.style.setProperty(name, value);
  return element;
}
