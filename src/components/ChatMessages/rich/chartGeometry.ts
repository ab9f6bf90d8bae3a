// The picture of a chart as plain shapes (a 640 × 260 view box, the plot area 574 × 204 from (48, 18)): grid
// lines with value labels, bars, lines with point marks, areas, scatter points and x labels, or pie and donut
// slices. The component draws these as SVG elements; nothing from the message becomes markup.
import { chartNumber, type ChartData, type ChartSeries } from './chartModel';

export const VIEW = { width: 640, height: 260 };
export const PLOT = { x: 48, y: 18, width: 574, height: 204 };
export const SERIES_COLOURS = 8;

const MAX_BARS = 80;
const MAX_LINE_POINTS = 120;
const MAX_X_LABELS = 6;
const MAX_SLICES = 12;
const MAX_PIE_LEGEND = 8;

export interface GridLine {
  y: number;
  label: string;
}
export interface XLabel {
  x: number;
  label: string;
}
export interface Bar {
  x: number;
  y: number;
  width: number;
  height: number;
  colour: number;
  title: string;
}
export interface Mark {
  cx: number;
  cy: number;
  colour: number;
  title: string;
  /** A scatter point rather than a line's mark. */
  scatter: boolean;
}
export interface Stroke {
  d: string;
  colour: number;
}
export interface Slice {
  d: string;
  colour: number;
  title: string;
}

export interface Cartesian {
  type: 'cartesian';
  grid: GridLine[];
  xLabels: XLabel[];
  bars: Bar[];
  areas: Stroke[];
  lines: Stroke[];
  marks: Mark[];
}

export interface Circular {
  type: 'circular';
  slices: Slice[];
  /** Donuts leave a hole of this radius. */
  hole: number;
  center: { x: number; y: number };
  total: string;
  legend: string[];
}

const round = (value: number) => Math.round(value * 100) / 100;

/** The value range of all points; bars always include 0; an empty range is widened by 1 both ways. */
export function valueRange(series: readonly ChartSeries[], includeZero: boolean): { min: number; max: number } {
  let min = Infinity;
  let max = -Infinity;
  for (const item of series) {
    for (const point of item.points) {
      min = Math.min(min, point.value);
      max = Math.max(max, point.value);
    }
  }
  if (!Number.isFinite(min)) return { min: 0, max: 1 };
  if (includeZero) {
    min = Math.min(min, 0);
    max = Math.max(max, 0);
  }
  return min === max ? { min: min - 1, max: max + 1 } : { min, max };
}

/** Up to six labels spread evenly over the label positions. */
export function xLabelIndices(count: number): number[] {
  if (count <= MAX_X_LABELS) return Array.from({ length: count }, (_, i) => i);
  return Array.from({ length: MAX_X_LABELS }, (_, i) => Math.round((i * (count - 1)) / (MAX_X_LABELS - 1)));
}

function cartesian(data: ChartData): Cartesian {
  const { kind, labels, series } = data;
  const range = valueRange(series, kind === 'bar');
  const yOf = (value: number) =>
    round(PLOT.y + PLOT.height - ((value - range.min) / (range.max - range.min)) * PLOT.height);
  const index = new Map(labels.map((label, i) => [label, i]));
  const band = PLOT.width / Math.max(1, labels.length);
  const centreOf = (i: number) =>
    kind === 'bar' || labels.length === 1
      ? PLOT.x + band * i + band / 2
      : PLOT.x + (i * PLOT.width) / (labels.length - 1);
  const grid = [0, 0.25, 0.5, 0.75, 1].map((share) => {
    const value = range.min + (range.max - range.min) * share;
    return { y: yOf(value), label: chartNumber(round(value)) };
  });
  const out: Cartesian = {
    type: 'cartesian',
    grid,
    xLabels: xLabelIndices(labels.length).map((i) => ({ x: round(centreOf(i)), label: labels[i] })),
    bars: [],
    areas: [],
    lines: [],
    marks: [],
  };
  const baseline = yOf(Math.min(Math.max(0, range.min), range.max));
  series.forEach((item, s) => {
    const colour = s % SERIES_COLOURS;
    if (kind === 'bar') {
      const width = Math.min(34, Math.max(4, (band * 0.8) / series.length));
      const groupStart = -(width * series.length) / 2;
      for (const point of item.points.slice(0, MAX_BARS)) {
        const x = centreOf(index.get(point.label) ?? 0) + groupStart + width * s;
        const y = yOf(point.value);
        out.bars.push({
          x: round(x),
          y: Math.min(y, baseline),
          width: round(width),
          height: round(Math.abs(baseline - y)),
          colour,
          title: `${point.label}: ${chartNumber(point.value)}`,
        });
      }
      return;
    }
    const limit = kind === 'scatter' ? item.points.length : MAX_LINE_POINTS;
    const points = item.points.slice(0, limit).map((point) => ({
      cx: round(centreOf(index.get(point.label) ?? 0)),
      cy: yOf(point.value),
      colour,
      title: `${point.label}: ${chartNumber(point.value)}`,
      scatter: kind === 'scatter',
    }));
    out.marks.push(...points);
    if (kind === 'scatter' || points.length === 0) return;
    const d = points.map((point, i) => `${i === 0 ? 'M' : 'L'}${point.cx} ${point.cy}`).join(' ');
    out.lines.push({ d, colour });
    if (kind === 'area') {
      const first = points[0];
      const last = points[points.length - 1];
      out.areas.push({ d: `${d} L${last.cx} ${baseline} L${first.cx} ${baseline} Z`, colour });
    }
  });
  return out;
}

function arcPoint(cx: number, cy: number, radius: number, angle: number): string {
  return `${round(cx + radius * Math.cos(angle))} ${round(cy + radius * Math.sin(angle))}`;
}

/** A slice from `start` to `end` (radians, 0 at the top, clockwise); a full turn is drawn as two halves. */
function slicePath(cx: number, cy: number, radius: number, start: number, end: number): string {
  const a = start - Math.PI / 2;
  const b = end - Math.PI / 2;
  if (end - start >= Math.PI * 2 - 1e-9) {
    return `M${arcPoint(cx, cy, radius, a)} A${radius} ${radius} 0 1 1 ${arcPoint(cx, cy, radius, a + Math.PI)} A${radius} ${radius} 0 1 1 ${arcPoint(cx, cy, radius, a)} Z`;
  }
  const large = end - start > Math.PI ? 1 : 0;
  return `M${cx} ${cy} L${arcPoint(cx, cy, radius, a)} A${radius} ${radius} 0 ${large} 1 ${arcPoint(cx, cy, radius, b)} Z`;
}

function circular(data: ChartData): Circular {
  const points = (data.series[0]?.points ?? []).filter((point) => point.value > 0).slice(0, MAX_SLICES);
  const total = points.reduce((sum, point) => sum + point.value, 0);
  const center = { x: VIEW.width / 2, y: VIEW.height / 2 };
  const radius = 110;
  let angle = 0;
  const slices = points.map((point, i) => {
    const share = total > 0 ? (point.value / total) * Math.PI * 2 : 0;
    const d = slicePath(center.x, center.y, radius, angle, angle + share);
    angle += share;
    return { d, colour: i % SERIES_COLOURS, title: `${point.label}: ${chartNumber(point.value)}` };
  });
  return {
    type: 'circular',
    slices,
    hole: data.kind === 'donut' ? 62 : 0,
    center,
    total: chartNumber(round(total)),
    legend: points.slice(0, MAX_PIE_LEGEND).map((point) => `${point.label}: ${chartNumber(point.value)}`),
  };
}

/** The shapes of a chart with points; metric charts have none (they show a number). */
export function chartGeometryOf(data: ChartData): Cartesian | Circular | null {
  if (data.pointCount === 0 || data.kind === 'metric') return null;
  return data.kind === 'pie' || data.kind === 'donut' ? circular(data) : cartesian(data);
}
