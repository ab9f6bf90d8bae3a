// Chart blocks: the kind, the series and their points, read from the block's fields (parallel x/y arrays, a
// `series` list or map, or one data array), with every list capped.
import type { AnyRecord } from '../../../api/records';
import { numberOf, textAt, textOf, type RichBlock } from '../../../api/decoders/richMessage';
import { asRecord } from '../../../lib/object';
import { RICH_TEXTS as T } from './texts';

export type ChartKind = 'bar' | 'area' | 'pie' | 'donut' | 'scatter' | 'metric' | 'line';

export const MAX_POINTS = 240;
export const MAX_SERIES = 8;
export const MAX_LABELS = 80;

const KINDS: ReadonlyMap<string, ChartKind> = new Map([
  ...['bar', 'column', 'histogram'].map((word) => [word, 'bar'] as const),
  ...['area', 'stacked_area'].map((word) => [word, 'area'] as const),
  ['pie', 'pie'],
  ...['donut', 'doughnut'].map((word) => [word, 'donut'] as const),
  ...['scatter', 'point', 'points'].map((word) => [word, 'scatter'] as const),
  ...['metric', 'number'].map((word) => [word, 'metric'] as const),
]);

export function chartKindOf(fields: AnyRecord): ChartKind {
  const raw = textAt(fields, ['chart_type', 'type', 'spec.chart_type', 'spec.type']);
  const word = raw.toLowerCase().replace(/[^a-z0-9_-]+/g, '_');
  return KINDS.get(word) ?? 'line';
}

export interface ChartPoint {
  label: string;
  value: number;
}

export interface ChartSeries {
  label: string;
  points: ChartPoint[];
}

const X_CANDIDATES = ['label', 'name', 'title', 'date', 'time', 'x', 'category'];

function stringAt(fields: AnyRecord, paths: readonly string[]): string {
  for (const path of paths) {
    const [head, tail] = path.split('.');
    const value = tail === undefined ? fields[head] : asRecord(fields[head])?.[tail];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return '';
}

function isNumeric(value: unknown): boolean {
  return numberOf(value) !== undefined;
}

/** The x key: given, else the first filled candidate of the first object, else its first non-numeric filled key. */
function xKeyOf(first: AnyRecord | undefined, given: string): string {
  if (given) return given;
  if (!first) return '';
  const filled = (key: string) => first[key] !== undefined && first[key] !== null && textOf(first[key]).trim() !== '';
  const named = X_CANDIDATES.find(filled);
  if (named) return named;
  return Object.keys(first).find((key) => filled(key) && !isNumeric(first[key])) ?? '';
}

function firstNumericKey(entry: AnyRecord, xKey: string): string {
  return Object.keys(entry).find((key) => key !== xKey && isNumeric(entry[key])) ?? '';
}

/** Points of a data array: numbers are labelled by their position, objects read with the x and y keys. */
export function pointsOf(data: readonly unknown[], xGiven = '', yGiven = ''): ChartPoint[] {
  const entries = data.slice(0, MAX_POINTS);
  const firstObject = entries.map((entry) => asRecord(entry)).find((entry) => entry !== null) ?? undefined;
  const xKey = xKeyOf(firstObject, xGiven);
  const yKey = yGiven || (firstObject ? firstNumericKey(firstObject, xKey) : '') || 'value';
  const points: ChartPoint[] = [];
  entries.forEach((entry, index) => {
    const direct = numberOf(entry);
    if (direct !== undefined && typeof entry !== 'object') {
      points.push({ label: String(index + 1), value: direct });
      return;
    }
    const record = asRecord(entry);
    if (!record) return;
    const value = numberOf(record[yKey]) ?? numberOf(record[firstNumericKey(record, xKey)]);
    if (value === undefined) return;
    const label =
      (xKey ? textOf(record[xKey]).trim() : '') || textAt(record, ['label', 'name', 'title']) || String(index + 1);
    points.push({ label, value });
  });
  return points;
}

function parallelSeries(fields: AnyRecord): ChartSeries[] {
  const ys = fields.y;
  if (!Array.isArray(ys)) return [];
  const xs = Array.isArray(fields.x) ? fields.x : [];
  const points: ChartPoint[] = [];
  ys.slice(0, MAX_POINTS).forEach((y, index) => {
    const value = numberOf(y);
    if (value === undefined) return;
    const label = index < xs.length ? textOf(xs[index]).trim() : '';
    points.push({ label: label || String(index + 1), value });
  });
  return points.length ? [{ label: textAt(fields, ['series_label', 'label']) || T.seriesDefault(1), points }] : [];
}

function listedSeries(fields: AnyRecord, xKey: string, yKey: string): ChartSeries[] {
  const source = fields.series ?? asRecord(fields.spec)?.series;
  const map = asRecord(source);
  const entries: [string, unknown][] = Array.isArray(source)
    ? source.map((entry) => ['', entry])
    : map
      ? Object.entries(map)
      : [];
  const series: ChartSeries[] = [];
  for (const [name, entry] of entries.slice(0, MAX_SERIES)) {
    const record = asRecord(entry);
    const data = record ? [record.data, record.values, record.points].find(Array.isArray) : entry;
    if (!Array.isArray(data)) continue;
    const ownY = record ? stringAt(record, ['y', 'y_key', 'yKey']) : '';
    const points = pointsOf(data, xKey, ownY || yKey);
    const label = (record ? textAt(record, ['name', 'label', 'key', 'id']) : '') || name;
    series.push({ label: label || T.seriesDefault(series.length + 1), points });
  }
  return series.some((item) => item.points.length > 0) ? series.filter((item) => item.points.length > 0) : [];
}

function dataSeries(fields: AnyRecord, xKey: string, yKey: string): ChartSeries[] {
  const spec = asRecord(fields.spec) ?? {};
  const data = [fields.data, fields.points, fields.values, spec.data, spec.values].find(Array.isArray);
  if (!data) return [];
  const points = pointsOf(data, xKey, yKey);
  return points.length ? [{ label: textAt(fields, ['series_label', 'label']) || T.seriesDefault(1), points }] : [];
}

/** Whether the block names any data at all (it then yields no points rather than nothing). */
function hasDataSource(fields: AnyRecord): boolean {
  const spec = asRecord(fields.spec) ?? {};
  return [fields.y, fields.series, fields.data, fields.points, fields.values, spec.series, spec.data, spec.values].some(
    (value) => Array.isArray(value) || asRecord(value) !== null,
  );
}

/** Keeps the first 80 distinct labels; points with other labels are dropped. */
function limitLabels(series: ChartSeries[]): { series: ChartSeries[]; labels: string[] } {
  const labels: string[] = [];
  const known = new Set<string>();
  for (const item of series) {
    for (const point of item.points) {
      if (known.has(point.label) || labels.length >= MAX_LABELS) continue;
      known.add(point.label);
      labels.push(point.label);
    }
  }
  return {
    series: series.map((item) => ({ ...item, points: item.points.filter((point) => known.has(point.label)) })),
    labels,
  };
}

export interface ChartData {
  kind: ChartKind;
  title: string;
  subtitle: string;
  dataRef: string;
  series: ChartSeries[];
  labels: string[];
  pointCount: number;
  hasSource: boolean;
}

export function chartDataOf(block: RichBlock): ChartData {
  const fields = block.fields;
  const xKey = stringAt(fields, ['x_key', 'xKey', 'x', 'spec.x', 'spec.x_key']);
  const yKey = stringAt(fields, ['y_key', 'yKey', 'y', 'spec.y', 'spec.y_key']);
  let series = parallelSeries(fields);
  if (series.length === 0) series = listedSeries(fields, xKey, yKey);
  if (series.length === 0) series = dataSeries(fields, xKey, yKey);
  const limited = limitLabels(series);
  return {
    kind: chartKindOf(fields),
    title: block.title,
    subtitle: textAt(fields, ['subtitle', 'description']),
    dataRef: textAt(fields, ['data_ref']),
    series: limited.series,
    labels: limited.labels,
    pointCount: limited.series.reduce((sum, item) => sum + item.points.length, 0),
    hasSource: hasDataSource(fields),
  };
}

/** "1.5M", "12.3K", integers as they are, others with at most two decimals. */
export function chartNumber(value: number): string {
  const size = Math.abs(value);
  if (size >= 1_000_000) return `${(value / 1_000_000).toFixed(1)}M`;
  if (size >= 1000) return `${(value / 1000).toFixed(1)}K`;
  if (Number.isInteger(value)) return String(value);
  return value.toFixed(2).replace(/0+$/, '').replace(/\.$/, '');
}
