// How a tag looks: its colours as style variables, its name with "#", and the palette choices.
import type { CSSProperties } from 'react';
import { scopeLabel, TAG_PALETTE, tagColors, tagDisplayName, type TagRecord } from '../../api/messageTags';

export const COLOR_NAMES: readonly string[] = TAG_PALETTE.map((entry) => entry.name);

export function isNamedColor(color: unknown): color is string {
  return typeof color === 'string' && COLOR_NAMES.includes(color);
}

/** The lighter accent of a tag colour, for tag text on dark surfaces. */
function accentOf(color: unknown): string {
  const value = typeof color === 'string' ? color.trim() : '';
  const named = TAG_PALETTE.find((entry) => entry.name === value);
  if (named) return named.secondary;
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(value)?.[1];
  if (!hex) return TAG_PALETTE.find((entry) => entry.name === 'blue')!.secondary;
  const full = hex.length === 3 ? [...hex].map((digit) => digit + digit).join('') : hex;
  const channels = [0, 2, 4].map((at) => parseInt(full.slice(at, at + 2), 16));
  return `rgb(${channels.map((channel) => Math.round(channel + (255 - channel) * 0.45)).join(', ')})`;
}

export function tagStyle(color: unknown): CSSProperties {
  const colors = tagColors(color);
  return {
    '--qz-tag-bg': colors.background,
    '--qz-tag-text': colors.text_color,
    '--qz-tag-border': colors.border_color,
    '--qz-tag-accent': accentOf(color),
  } as CSSProperties;
}

export function hashName(tag: Pick<TagRecord, 'name' | 'title'>): string {
  return `#${tagDisplayName(tag)}`;
}

export { scopeLabel, tagDisplayName };
