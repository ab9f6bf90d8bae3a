// Row operations of a repeater, moving the row keys with their rows.
import { randomKey } from './pathKey';

/** The keys list brought to the number of rows: extended with fresh keys or cut. */
export function fitKeys(keys: string[], rows: number): string[] {
  if (keys.length === rows) return keys;
  if (keys.length > rows) return keys.slice(0, rows);
  return [...keys, ...Array.from({ length: rows - keys.length }, randomKey)];
}

export function moveItem<T>(items: readonly T[], from: number, to: number): T[] {
  const next = items.slice();
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

export const DRAG_TYPE_PREFIX = 'application/x-qzforms-repeater:';

/** The dragged row index when the drop carries this repeater's instance key, else null. */
export function readDrop(json: string, instanceKey: string, rows: number): number | null {
  try {
    const data = JSON.parse(json) as { instanceKey?: unknown; index?: unknown };
    if (data.instanceKey !== instanceKey) return null;
    const index = data.index;
    return typeof index === 'number' && Number.isInteger(index) && index >= 0 && index < rows ? index : null;
  } catch {
    return null;
  }
}
