// The widget's theme from the server's branding: its theme, mode and colour set laid over the theme's tokens.
import { brandingColorsOf, brandingModeOf, brandingThemeOf } from '../api/decoders/auth';
import { isPlainObject } from '../lib/object';
import { nonBlankString } from '../lib/values';
import type { ThemeInput } from '../tolvane/ui/theme/theme';
import type { AnyRecord } from './authApi';

/** Drops missing values, and objects left empty. */
function prune(node: Record<string, unknown>): Record<string, unknown> | undefined {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(node)) {
    if (isPlainObject(value)) {
      const inner = prune(value);
      if (inner) out[key] = inner;
    } else if (value !== undefined) out[key] = value;
  }
  return Object.keys(out).length ? out : undefined;
}

export function colorTokens(colors: unknown): Record<string, unknown> | undefined {
  if (!isPlainObject(colors) || colors.enabled === false) return undefined;
  const c = (key: string) => nonBlankString(colors[key]);
  const primaryAction = c('button_bg') ?? c('button') ?? c('primary');
  const secondary = c('secondary') ?? c('button') ?? c('primary');
  const accent = secondary ?? primaryAction;
  const bg = c('bg');
  const textPrimary = c('text') ?? c('input_text');
  const border = c('input_border') ?? secondary ?? primaryAction;
  return prune({
    color: {
      bg: { canvas: bg, surface: bg, surfaceElevated: bg, muted: bg, accentSubtle: bg },
      text: {
        primary: textPrimary,
        secondary: c('input_text') ?? textPrimary,
        muted: c('input_placeholder') ?? c('input_text') ?? c('text'),
        accent,
      },
      border: { accent, default: border, strong: border, subtle: border, focus: primaryAction ?? accent },
      action: {
        primary: primaryAction,
        primaryHover: c('primary') ?? primaryAction,
        primaryText: c('button_text') ?? '#ffffff',
        secondary: secondary ?? bg,
        secondaryHover: c('primary') ?? secondary ?? primaryAction,
        secondaryText: c('text') ?? c('button_text') ?? '#ffffff',
      },
    },
  });
}

function merge(base: Record<string, unknown>, over: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = { ...base };
  for (const [key, value] of Object.entries(over)) {
    out[key] = isPlainObject(value) && isPlainObject(out[key]) ? merge(out[key], value) : value;
  }
  return out;
}

/** The widget's theme, or null when the settings name no theme, mode or colours (the page's own theme stays). */
export function authThemeInput(settings: AnyRecord): ThemeInput | null {
  const theme = brandingThemeOf(settings);
  const mode = brandingModeOf(settings);
  const colors = brandingColorsOf(settings);
  const colorPart = colorTokens(colors);
  if (!theme && !mode && !colorPart) return null;
  const input: ThemeInput = { ...(theme ?? {}) };
  if (mode) input.mode = mode;
  const baseTokens = isPlainObject(input.tokens) ? input.tokens : {};
  input.tokens = colorPart ? merge(baseTokens, colorPart) : baseTokens;
  return input;
}
