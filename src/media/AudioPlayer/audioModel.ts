// The player's pure rules: the placeholder waveform of a seed, the bars a canvas width shows, the rate, the time
// text and the colours read from the page's variables.

export const WAVEFORM_BARS = 96;
export const RATES = [0.5, 1, 1.25, 1.5, 2] as const;
export const CANVAS_MIN_WIDTH = 80;
export const CANVAS_MIN_HEIGHT = 36;
const BAR_GAP = 2;
export const DEFAULT_PLAYED = '#1698FA';
export const DEFAULT_REST = '#E6EEF8';

/** 32-bit FNV-1a of the text (an empty text hashes "seed"). */
export function fnv1a(text: string): number {
  let hash = 2166136261;
  for (const char of text || 'seed') {
    hash ^= char.charCodeAt(0);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** The bars shown before the real waveform is known: a soft hump, varied by the seed. */
export function placeholderBars(seed: string, count = WAVEFORM_BARS): number[] {
  const hash = fnv1a(seed);
  const a = hash % 97;
  const b = hash % 53;
  return Array.from({ length: count }, (_, i) =>
    clamp(
      0.25 + 0.55 * Math.sin((Math.PI * i) / count) + 0.03 * (Math.sin((i + a) * 2.3) + Math.cos((i + b) * 1.7)),
      0.05,
      1,
    ),
  );
}

/** The seed of the placeholder: the source, else the download name, else the label, else "audio". */
export function waveformSeed(source: string, downloadName: string, label: string): string {
  return source || downloadName || label || 'audio';
}

/** The first channel's samples in 96 windows: root mean squares scaled by their maximum, capped at 1. */
export function barsFromSamples(samples: ArrayLike<number>, count = WAVEFORM_BARS): number[] {
  const window = Math.max(1, Math.floor(samples.length / count));
  const rms = Array.from({ length: count }, (_, bar) => {
    const start = bar * window;
    const end = Math.min(samples.length, start + window);
    let sum = 0;
    for (let i = start; i < end; i += 1) sum += (samples[i] ?? 0) ** 2;
    return end > start ? Math.sqrt(sum / (end - start)) : 0;
  });
  const peak = Math.max(0.001, ...rms);
  return rms.map((value) => Math.min(1, value / peak));
}

export interface BarLayout {
  count: number;
  width: number;
}

/** How many bars a canvas of `width` CSS pixels shows and how wide each is (2 px gaps). */
export function barLayout(width: number): BarLayout {
  const w = Math.max(CANVAS_MIN_WIDTH, width);
  const count = Math.min(WAVEFORM_BARS, Math.max(24, Math.floor((w + BAR_GAP) / 4)));
  return { count, width: Math.max(2, Math.floor((w - (count - 1) * BAR_GAP) / count)) };
}

export interface BarRect {
  x: number;
  y: number;
  width: number;
  height: number;
  played: boolean;
}

/** The bars to draw on a canvas of that size at a progress fraction. */
export function barRects(values: readonly number[], width: number, height: number, progress: number): BarRect[] {
  const layout = barLayout(width);
  const h = Math.max(CANVAS_MIN_HEIGHT, height);
  const played = Math.floor(layout.count * clamp(Number.isFinite(progress) ? progress : 0, 0, 1));
  return Array.from({ length: layout.count }, (_, k) => {
    const value = values[Math.floor((k * values.length) / layout.count)] ?? 0;
    const barHeight = Math.max(0.08, value * 0.95) * 0.92 * h;
    return {
      x: k * (layout.width + BAR_GAP),
      y: (h - barHeight) / 2,
      width: layout.width,
      height: barHeight,
      played: k < played,
    };
  });
}

/** A rate between 0.5 and 2; anything that is not a number gives 1. */
export function clampRate(value: unknown): number {
  const rate = typeof value === 'number' ? value : Number.NaN;
  return Number.isFinite(rate) ? clamp(rate, 0.5, 2) : 1;
}

/** Minutes and two-digit seconds ("3:07"); negative or unknown times read 0:00. */
export function clockText(seconds: number): string {
  const whole = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

/** A rate as its button shows it: "1x", "1.25x". */
export function rateText(rate: number): string {
  return `${rate}x`;
}

/**
 * A colour from a page variable: a value starting with "#", "rgb" or "hsl" as it is, one with blanks as an HSL
 * triplet (with the alpha when given); anything else is not a colour (null).
 */
export function cssColour(value: string, alpha?: number): string | null {
  const text = value.trim();
  if (!text) return null;
  if (/^(#|rgb|hsl)/i.test(text)) return text;
  if (/\s/.test(text)) return alpha === undefined ? `hsl(${text})` : `hsl(${text} / ${alpha})`;
  return null;
}

export interface WaveColours {
  played: string;
  rest: string;
}

/** The played and rest colours from the variables an element sees (the defaults when nothing usable is set). */
export function waveColours(read: (name: string) => string): WaveColours {
  const accent = read('--qzchat-accent').trim();
  const played = accent ? cssColour(accent) : cssColour(read('--primary'));
  const own = read('--qzchat-text-3').trim();
  const rest = cssColour(own || read('--muted-foreground'), 0.14);
  return { played: played ?? DEFAULT_PLAYED, rest: rest ?? DEFAULT_REST };
}
