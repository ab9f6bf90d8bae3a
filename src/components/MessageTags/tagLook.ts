// How a tag looks: its colours as style variables, its name with "#", and the palette choices.
import type { CSSProperties } from 'react';
import { scopeLabel, TAG_PALETTE, tagColors, tagDisplayName, type TagRecord } from '../../api/messageTags';

export const COLOR_NAMES: readonly string[] = TAG_PALETTE.map((entry) => entry.name);

export function isNamedColor(color: unknown): color is string {
  return typeof color === 'string' && COLOR_NAMES.includes(color);
}

export function tagStyle(color: unknown): CSSProperties {
  const colors = tagColors(color);
  return {
    '--qz-tag-bg': colors.background,
    '--qz-tag-text': colors.text_color,
    '--qz-tag-border': colors.border_color,
  } as CSSProperties;
}

export function hashName(tag: Pick<TagRecord, 'name' | 'title'>): string {
  return `#${tagDisplayName(tag)}`;
}

export { scopeLabel, tagDisplayName };
