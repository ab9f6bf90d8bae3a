// The chat list is one tab stop: one row holds tabindex 0 and the arrow keys move focus between the rows.
export type RowMove = 'ArrowUp' | 'ArrowDown' | 'Home' | 'End';

/**
 * The display key of the row that holds the tab stop: the row focused last while it is still shown, else the open
 * chat's row, else the first row; null for an empty list.
 */
export function tabStopKey(keys: readonly string[], focused: string | null, active: string | null): string | null {
  if (focused !== null && keys.includes(focused)) return focused;
  if (active !== null && keys.includes(active)) return active;
  return keys[0] ?? null;
}

/** Where a key moves focus from the row at `index` of `count` rows; null when the key is no move. */
export function movedIndex(key: string, index: number, count: number): number | null {
  if (count <= 0) return null;
  switch (key) {
    case 'ArrowDown':
      return Math.min(count - 1, index + 1);
    case 'ArrowUp':
      return Math.max(0, index - 1);
    case 'Home':
      return 0;
    case 'End':
      return count - 1;
    default:
      return null;
  }
}

/** The indexes a virtual list renders: its window, plus the tab-stop row wherever it is (Tab must find it). */
export function withKeptIndex(indexes: number[], kept: number): number[] {
  if (kept < 0 || indexes.includes(kept)) return indexes;
  return [...indexes, kept].sort((a, b) => a - b);
}
