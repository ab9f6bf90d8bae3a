// Colour reading and writing: hex (3, 6 or 8 digits) and rgb()/rgba() texts, the reported form (#rrggbb, or
// rgba() while transparent), the hex form of the text fields, and the HSV model of the picker's square and strip.
export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

export interface Hsva {
  /** Whole degrees, 0-360. */
  h: number;
  s: number;
  v: number;
  a: number;
}

export const TEAL: Rgba = { r: 0, g: 151, b: 167, a: 1 };

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
const INTEGER = /^-?\d+$/;
const NUMBER = /^-?(?:\d+\.?\d*|\.\d+)$/;

function readRgb(inner: string): Rgba | null {
  const parts = inner.split(/[\s,/]+/).filter(Boolean);
  if (parts.length < 3 || parts.length > 4) return null;
  if (!parts.slice(0, 3).every((part) => INTEGER.test(part))) return null;
  if (parts.length === 4 && !NUMBER.test(parts[3])) return null;
  const [r, g, b] = parts.slice(0, 3).map((part) => clamp(Number(part), 0, 255));
  const a = parts.length === 4 ? clamp(Number(parts[3]), 0, 1) : 1;
  return { r, g, b, a };
}

/** A colour text as its channels, or null when it is not a colour. */
export function parseColor(text: unknown): Rgba | null {
  if (typeof text !== 'string') return null;
  const value = text.trim().toLowerCase();
  if (!value) return null;
  const rgb = /^rgba?\((.*)\)$/.exec(value);
  if (rgb) return readRgb(rgb[1]);
  const hex = value.startsWith('#') ? value.slice(1) : value;
  if (!/^(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/.test(hex)) return null;
  const full = hex.length === 3 ? [...hex].map((digit) => digit + digit).join('') : hex;
  const channel = (at: number) => parseInt(full.slice(at, at + 2), 16);
  return { r: channel(0), g: channel(2), b: channel(4), a: full.length === 8 ? channel(6) / 255 : 1 };
}

const hex2 = (value: number) => Math.round(value).toString(16).padStart(2, '0');
const round2 = (value: number) => Math.round(value * 100) / 100;

/** The reported form: rgba(r,g,b,a) while transparent, else the lower-case #rrggbb. */
export function formatColor(color: Rgba): string {
  if (color.a < 1) return `rgba(${color.r},${color.g},${color.b},${round2(color.a)})`;
  return `#${hex2(color.r)}${hex2(color.g)}${hex2(color.b)}`;
}

/** The text fields' form: #rrggbb, followed by the alpha as two hex digits while transparent. */
export function hexText(color: Rgba): string {
  const base = `#${hex2(color.r)}${hex2(color.g)}${hex2(color.b)}`;
  return color.a < 1 ? base + hex2(color.a * 255) : base;
}

/** The RGB field's form: red, green, blue and, while transparent, the alpha. */
export function rgbText(color: Rgba): string {
  const base = `${color.r}, ${color.g}, ${color.b}`;
  return color.a < 1 ? `${base}, ${round2(color.a)}` : base;
}

/** The RGB field's text (channels separated by commas or blanks) as a colour. */
export function parseRgbText(text: string): Rgba | null {
  return text.trim() ? readRgb(text.trim()) : null;
}

/** A colour text as the picker reports it, or null when it is not a colour. */
export function normalizeColor(text: unknown): string | null {
  const color = parseColor(text);
  return color ? formatColor(color) : null;
}

export function rgbToHsv({ r, g, b, a }: Rgba): Hsva {
  const [red, green, blue] = [r / 255, g / 255, b / 255];
  const max = Math.max(red, green, blue);
  const delta = max - Math.min(red, green, blue);
  let hue = 0;
  if (delta > 0) {
    if (max === red) hue = ((green - blue) / delta) % 6;
    else if (max === green) hue = (blue - red) / delta + 2;
    else hue = (red - green) / delta + 4;
  }
  const degrees = Math.round(hue * 60);
  return { h: degrees < 0 ? degrees + 360 : degrees, s: max === 0 ? 0 : delta / max, v: max, a };
}

export function hsvToRgb({ h, s, v, a }: Hsva): Rgba {
  const chroma = v * s;
  const sector = (((h % 360) + 360) % 360) / 60;
  const second = chroma * (1 - Math.abs((sector % 2) - 1));
  const [red, green, blue] =
    sector < 1
      ? [chroma, second, 0]
      : sector < 2
        ? [second, chroma, 0]
        : sector < 3
          ? [0, chroma, second]
          : sector < 4
            ? [0, second, chroma]
            : sector < 5
              ? [second, 0, chroma]
              : [chroma, 0, second];
  const lift = v - chroma;
  const channel = (value: number) => Math.round((value + lift) * 255);
  return { r: channel(red), g: channel(green), b: channel(blue), a };
}
