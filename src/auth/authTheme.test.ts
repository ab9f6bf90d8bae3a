import { describe, expect, it } from 'vitest';
import { authThemeInput, colorTokens } from './authTheme';

describe('authThemeInput', () => {
  it('no theme, mode or colours leaves the page theme alone', () => {
    expect(authThemeInput({})).toBeNull();
    expect(authThemeInput({ branding: { colors: { enabled: false, bg: '#000' } } })).toBeNull();
  });

  it('maps the colour set onto the tokens, colours winning over the theme', () => {
    const input = authThemeInput({
      branding: { mode: 'dark', theme: { tokens: { color: { bg: { canvas: '#111', muted: '#222' } } } } },
      colors: { bg: '#fafafa', button: '#0055ff', text: '#101010' },
    });
    expect(input?.mode).toBe('dark');
    expect(input?.tokens).toMatchObject({
      color: {
        bg: { canvas: '#fafafa', muted: '#fafafa' },
        text: { primary: '#101010', secondary: '#101010', muted: '#101010', accent: '#0055ff' },
        border: { default: '#0055ff', focus: '#0055ff' },
        action: { primary: '#0055ff', primaryText: '#ffffff', secondaryText: '#101010' },
      },
    });
  });

  it('drops missing values and empty objects', () => {
    expect(colorTokens({ input_placeholder: '#999' })).toEqual({
      color: {
        text: { muted: '#999' },
        action: { primaryText: '#ffffff', secondaryText: '#ffffff' },
      },
    });
  });
});
