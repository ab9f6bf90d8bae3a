// The recent colours, kept in the profile's local storage as a JSON array (at most 8, newest first, hex form).
import { getChatRuntime } from '../../../../platform/runtime/chatRuntime';
import { readProfileStorage, writeProfileStorage } from '../../../../platform/storage/profileStorage';
import { hexText, parseColor } from './colorValue';

export const RECENT_COLORS_KEY = 'qz-color-recent';
export const RECENT_COLORS_MAX = 8;

const namespace = () => {
  try {
    return getChatRuntime().storageNamespace;
  } catch {
    return null;
  }
};

/** Colour texts in the hex form, unreadable ones dropped, deduplicated and cut to the limit. */
export function cleanRecentColors(list: unknown): string[] {
  if (!Array.isArray(list)) return [];
  const seen: string[] = [];
  for (const entry of list) {
    const color = parseColor(entry);
    if (!color) continue;
    const text = hexText(color);
    if (!seen.includes(text)) seen.push(text);
    if (seen.length === RECENT_COLORS_MAX) break;
  }
  return seen;
}

export function readRecentColors(): string[] {
  try {
    return cleanRecentColors(JSON.parse(readProfileStorage(namespace(), RECENT_COLORS_KEY) ?? '[]'));
  } catch {
    return [];
  }
}

export function writeRecentColors(list: readonly string[]): void {
  writeProfileStorage(namespace(), RECENT_COLORS_KEY, JSON.stringify(list));
}

/** The list with the colour in front. */
export function withRecentColor(list: readonly string[], color: string): string[] {
  return cleanRecentColors([color, ...list]);
}
