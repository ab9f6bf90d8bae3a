// Design tokens: the light and dark base sets.

export interface TokenTree {
  [key: string]: string | number | TokenTree;
}

const FONT_BASE = 'Inter, ui-sans-serif, system-ui, -apple-system, BlinkMacSystemFont, "Segoe UI", sans-serif';
const FONT_MONO = 'ui-monospace, SFMono-Regular, Menlo, Monaco, Consolas, "Liberation Mono", monospace';

function shared(): TokenTree {
  return {
    radius: { sm: '8px', md: '12px', lg: '16px', xl: '24px', pill: '999px' },
    space: {
      1: '4px',
      2: '8px',
      3: '12px',
      4: '16px',
      5: '20px',
      6: '24px',
      8: '32px',
      10: '40px',
      12: '48px',
    },
    font: {
      family: { base: FONT_BASE, heading: FONT_BASE, mono: FONT_MONO },
      size: { xs: '12px', sm: '14px', md: '16px', lg: '18px', xl: '20px', '2xl': '24px' },
      weight: { regular: '400', medium: '500', semibold: '600', bold: '700' },
      lineHeight: { tight: '1.2', normal: '1.5', relaxed: '1.65' },
    },
    motion: { fast: '120ms', normal: '180ms', slow: '260ms' },
    z: { base: '1', dropdown: '1000', popover: '1100', overlay: '1200', modal: '1300', toast: '1400' },
    focus: { offset: '2px' },
  };
}

export function lightTokens(): TokenTree {
  const base = shared();
  return {
    color: {
      bg: {
        canvas: '#ffffff',
        surface: '#ffffff',
        surfaceElevated: '#ffffff',
        muted: '#f8fafc',
        accentSubtle: '#eff6ff',
        overlay: 'rgba(15, 23, 42, 0.52)',
      },
      text: { primary: '#0f172a', secondary: '#334155', muted: '#64748b', inverse: '#ffffff', accent: '#1d4ed8' },
      border: {
        default: '#e2e8f0',
        strong: '#cbd5e1',
        subtle: 'rgba(15, 23, 42, 0.08)',
        accent: '#93c5fd',
        focus: 'rgba(37, 99, 235, 0.42)',
      },
      action: {
        primary: '#2563eb',
        primaryHover: '#1d4ed8',
        primaryText: '#ffffff',
        secondary: '#eff6ff',
        secondaryHover: '#dbeafe',
        secondaryText: '#1e3a8a',
      },
      status: {
        success: '#16a34a',
        successText: '#ffffff',
        warning: '#d97706',
        warningText: '#ffffff',
        danger: '#dc2626',
        dangerText: '#ffffff',
        info: '#0891b2',
        infoText: '#ffffff',
      },
    },
    ...base,
    shadow: {
      xs: '0 1px 2px rgba(15, 23, 42, 0.05)',
      sm: '0 1px 3px rgba(15, 23, 42, 0.08)',
      md: '0 10px 30px rgba(15, 23, 42, 0.12)',
      lg: '0 24px 48px rgba(15, 23, 42, 0.18)',
      overlay: '0 24px 48px rgba(15, 23, 42, 0.24)',
    },
    opacity: { disabled: '0.5' },
    backdrop: { overlay: 'blur(6px)' },
    focus: { ring: '0 0 0 3px rgba(37, 99, 235, 0.22)', offset: '2px' },
  };
}

export function darkTokens(): TokenTree {
  const base = shared();
  return {
    color: {
      bg: {
        canvas: '#0b1120',
        surface: '#111827',
        surfaceElevated: '#172033',
        muted: '#1e293b',
        accentSubtle: 'rgba(37, 99, 235, 0.18)',
        overlay: 'rgba(2, 6, 23, 0.72)',
      },
      text: { primary: '#f8fafc', secondary: '#cbd5e1', muted: '#94a3b8', inverse: '#0f172a', accent: '#93c5fd' },
      border: {
        default: '#334155',
        strong: '#475569',
        subtle: 'rgba(248, 250, 252, 0.12)',
        accent: 'rgba(96, 165, 250, 0.52)',
        focus: 'rgba(96, 165, 250, 0.52)',
      },
      action: {
        primary: '#60a5fa',
        primaryHover: '#3b82f6',
        primaryText: '#0f172a',
        secondary: '#1e293b',
        secondaryHover: '#334155',
        secondaryText: '#f8fafc',
      },
      status: {
        success: '#22c55e',
        successText: '#052e16',
        warning: '#f59e0b',
        warningText: '#271300',
        danger: '#f87171',
        dangerText: '#450a0a',
        info: '#22d3ee',
        infoText: '#083344',
      },
    },
    ...base,
    shadow: {
      xs: '0 1px 2px rgba(2, 6, 23, 0.22)',
      sm: '0 1px 3px rgba(2, 6, 23, 0.28)',
      md: '0 12px 30px rgba(2, 6, 23, 0.34)',
      lg: '0 24px 48px rgba(2, 6, 23, 0.42)',
      overlay: '0 28px 64px rgba(2, 6, 23, 0.52)',
    },
    opacity: { disabled: '0.48' },
    backdrop: { overlay: 'blur(8px)' },
    focus: { ring: '0 0 0 3px rgba(96, 165, 250, 0.24)', offset: '2px' },
  };
}
