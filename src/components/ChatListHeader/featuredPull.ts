// The pull-down that expands the top bar's featured entries: the progress v (0 to 1) follows wheel and touch
// steps taken at the top of the list, and every size of the bar and its entries follows v.

export type PullSource = 'wheel' | 'touch';

/** Distance (px) per whole progress: opening, then closing. */
export const PULL_RATES: Readonly<Record<PullSource, { open: number; close: number }>> = {
  wheel: { open: 280, close: 220 },
  touch: { open: 120, close: 100 },
};
const MIN_STEP = 0.002;
/** The list body counts as at its top up to this scroll. */
const TOP_SLACK_PX = 0.5;
/** A list scroll beyond this resets the progress. */
export const RESET_SCROLL_PX = 1;

export interface PullMove {
  source: PullSource;
  /** Distance towards expanding: a wheel turned up or a finger moving down are positive. */
  pull: number;
  /** The list body's scroll top. */
  scrollTop: number;
  ctrlKey?: boolean;
}

export interface PullResult {
  v: number;
  /** The gesture belongs to the pull: the list must not scroll with it. */
  taken: boolean;
  /** The step was large enough to count. */
  counted: boolean;
}

const clamp01 = (value: number) => Math.min(1, Math.max(0, value));

export function pullStep(v: number, move: PullMove): PullResult {
  const left = { v, taken: false, counted: false };
  if (move.source === 'wheel' && move.ctrlKey) return left;
  if (!Number.isFinite(move.pull) || move.pull === 0) return left;
  const rates = PULL_RATES[move.source];
  if (move.pull > 0) {
    if (move.scrollTop > TOP_SLACK_PX) return left;
    const step = move.pull / rates.open;
    if (step < MIN_STEP) return { v, taken: true, counted: false };
    return { v: clamp01(v + step), taken: true, counted: true };
  }
  if (v <= 0) return left;
  const step = -move.pull / rates.close;
  if (step < MIN_STEP) return { v, taken: true, counted: false };
  return { v: clamp01(v - step), taken: true, counted: true };
}

/** A list scroll beyond 1 px resets the progress. */
export function afterListScroll(v: number, scrollTop: number): number {
  return scrollTop > RESET_SCROLL_PX ? 0 : v;
}

/** A wheel's vertical distance in pixels (lines count 16 px, pages the given height). */
export function wheelPixels(deltaY: number, deltaMode: number, pageHeight: number): number {
  if (deltaMode === 1) return deltaY * 16;
  if (deltaMode === 2) return deltaY * pageHeight;
  return deltaY;
}

const px = (value: number) => `${Number(value.toFixed(2))}px`;

/** The bar's height and the CSS variables of the entries for progress v. */
export function featuredExpandVars(value: number): Record<string, string> {
  const v = clamp01(value);
  return {
    '--qzchat-featured-expand': String(Number(v.toFixed(3))),
    '--qzchat-featured-bar-height': px(62 + 86 * v),
    '--qzchat-featured-icon-size': px(40 + 16 * v),
    '--qzchat-featured-item-width': px(40 + 36 * v),
    '--qzchat-featured-item-height': px(40 + 38 * v),
    '--qzchat-featured-item-offset': px(-9 + 13 * v),
    '--qzchat-featured-item-gap': px(4 * v),
    '--qzchat-featured-meta-opacity': String(Number(clamp01((v - 0.32) / 0.68).toFixed(3))),
    '--qzchat-featured-meta-height': px(20 * clamp01((v - 0.22) / 0.78)),
    '--qzchat-featured-initial-size': px(11 + 6 * v),
    '--qzchat-featured-box-left': px(64 - 48 * v),
    '--qzchat-featured-box-top': px(9 + 55 * v),
    '--qzchat-featured-box-right': px(104 - 88 * v),
  };
}
