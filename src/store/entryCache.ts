// Bounded maps of entries keyed by text: after a creation only the most recently updated entries stay, plus
// the one on screen.

interface Timed {
  updatedAt: number;
}

/** Keeps the `limit` most recently updated entries and `keep`; equal times count later-added keys as newer. */
export function evictBeyond<T extends Timed>(map: Record<string, T>, limit: number, keep: string): void {
  const keys = Object.keys(map);
  if (keys.length <= limit) return;
  const order = keys
    .map((key, index) => ({ key, index, updatedAt: map[key].updatedAt }))
    .sort((a, b) => b.updatedAt - a.updatedAt || b.index - a.index);
  for (const { key } of order.slice(limit)) if (key !== keep) delete map[key];
}

/** Cuts a text to at most `max` characters (whole code points). */
export function cutText(text: string, max: number): string {
  const points = Array.from(text);
  return points.length > max ? points.slice(0, max).join('') : text;
}
