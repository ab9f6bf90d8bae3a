import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Emitter } from '../../../lib/emitter';
import { applyStoredThemeMode, setThemeMode } from './appearance';
import {
  applyThemeVariables,
  baseColorVariables,
  clearTheme,
  normalizeTheme,
  themeCssVariables,
  toHslTriplet,
} from './theme';
import { ThemeProvider } from './ThemeProvider';

let systemDark = false;
let media = new Emitter<{ change: [] }>();

beforeEach(() => {
  systemDark = false;
  media = new Emitter();
  localStorage.clear();
  const root = document.documentElement;
  for (const name of [...root.getAttributeNames()]) if (name !== 'lang') root.removeAttribute(name);
  root.className = '';
  vi.stubGlobal('matchMedia', (query: string) => ({
    get matches() {
      return query.includes('dark') && systemDark;
    },
    addEventListener: (_type: string, listener: () => void) => media.on('change', listener),
    removeEventListener: (_type: string, listener: () => void) => media.off('change', listener),
  }));
});
afterEach(() => vi.unstubAllGlobals());

function switchSystem(dark: boolean) {
  systemDark = dark;
  act(() => {
    media.emit('change');
  });
}

describe('colours and variables', () => {
  it.each([
    ['#2563eb', '221.2 83.2% 53.3%'],
    ['rgba(37, 99, 235, 0.18)', '221.2 83.2% 53.3%'],
    ['#fff', '0 0% 100%'],
    ['hsl(210.04, 40%, 96.12%)', '210 40% 96.1%'],
    ['221.2 83.2% 53.3%', '221.2 83.2% 53.3%'],
    ['red', null],
    ['', null],
  ])('toHslTriplet(%j)', (color, expected) => {
    expect(toHslTriplet(color)).toBe(expected);
  });

  it('names variables by the kebab token path', () => {
    const variables = themeCssVariables({ mode: 'light', components: { chatList: { rowHeight: '56px' } } });
    expect(variables['--qz-font-line-height-tight']).toBe('1.2');
    expect(variables['--qz-font-size-2xl']).toBe('24px');
    expect(variables['--qz-color-bg-surface-elevated']).toBe('#ffffff');
    expect(variables['--qz-z-dropdown']).toBe('1000');
    expect(variables['--qz-component-chat-list-row-height']).toBe('56px');
  });

  it('merges token overrides deeply and skips undefined members', () => {
    const theme = normalizeTheme({ mode: 'dark', tokens: { color: { bg: { canvas: '#000000', muted: undefined } } } });
    expect(theme.tokens).toMatchObject({ color: { bg: { canvas: '#000000', muted: '#1e293b', surface: '#111827' } } });
    expect(theme.behavior).toEqual({ density: 'comfortable', surface: 'solid', motion: 'full' });
  });

  it('leaves out base colours it cannot read', () => {
    const base = baseColorVariables(normalizeTheme({ tokens: { color: { bg: { canvas: 'papayawhip' } } } }));
    expect(base['--background']).toBeUndefined();
    expect(base['--primary']).toBe('221.2 83.2% 53.3%');
    expect(base['--radius']).toBe('12px');
  });

  it('records the variables it wrote and clears them again', () => {
    const element = document.createElement('div');
    applyThemeVariables({ mode: 'dark' }, element, { module: 'chat' });
    expect(element.dataset.qzTheme).toBe('dark');
    expect(element.dataset.qzModule).toBe('chat');
    expect(element.style.getPropertyValue('--qz-color-bg-canvas')).toBe('#0b1120');
    const recorded = element.getAttribute('data-qz-theme-vars')!.split(',');
    expect(recorded).toEqual([...recorded].sort());
    clearTheme(element);
    expect(element.style.getPropertyValue('--qz-color-bg-canvas')).toBe('');
    expect(element.hasAttribute('data-qz-theme')).toBe(false);
    expect(element.hasAttribute('data-qz-root')).toBe(true);
  });
});

describe('provider and appearance', () => {
  it('with "auto" chosen, a system switch to dark marks the document and the provider follows', async () => {
    render(<ThemeProvider module="desktop" />);
    expect(document.documentElement.dataset.qzTheme).toBe('light');
    expect(document.documentElement.dataset.qzModule).toBe('desktop');
    // The provider hears of a mode change through a mutation observer, whose callback runs after the call:
    // the async act() waits for it, so the provider's update happens inside act.
    await act(async () => setThemeMode('auto'));
    switchSystem(true);
    await act(async () => setThemeMode('auto'));
    expect(document.documentElement.dataset.qzTheme).toBe('dark');
    const root = document.documentElement;
    expect([root.dataset.theme, root.dataset.themeMode, root.classList.contains('dark')]).toEqual([
      'dark',
      'auto',
      true,
    ]);
    expect(localStorage.getItem('theme')).toBe('auto');
    expect(localStorage.getItem('qz.theme.mode.user-choice.v1')).toBe('1');
  });

  it('applies the stored mode at start', () => {
    localStorage.setItem('theme', 'dark');
    applyStoredThemeMode();
    render(<ThemeProvider module="desktop" />);
    expect(document.documentElement.dataset.qzTheme).toBe('dark');
  });
});
