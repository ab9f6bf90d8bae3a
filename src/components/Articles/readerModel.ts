// What the reader decides without drawing: long articles and their excerpt, the file behind a media node, and the
// series of a chart.
import { articleFileId, articlePlainText, type ArticleDocument } from '../../api/decoders/article';
import { asRecord, type AnyRecord } from '../../lib/object';
import { safeExternalUrl, WEB_LINK_SCHEMES } from '../../lib/safeLink';
import { ARTICLE_UI_TEXTS as T } from './texts';

export const LONG_BLOCKS = 5;
export const LONG_CHARS = 800;
export const EXCERPT_CHARS = 600;
export const MAX_DRAWN_BLOCKS = 500;
export const MAX_CHART_SERIES = 8;

export interface ArticleLength {
  long: boolean;
  excerpt: string;
}

/** Long: more than 5 blocks or more than 800 characters of plain text; the excerpt is its first 600. */
export function articleLength(document: ArticleDocument): ArticleLength {
  const text = articlePlainText(document);
  const chars = [...text];
  const long = document.blocks.length > LONG_BLOCKS || chars.length > LONG_CHARS;
  const cut = chars.length > EXCERPT_CHARS;
  return { long, excerpt: cut ? `${chars.slice(0, EXCERPT_CHARS).join('')}…` : text };
}

export interface ReaderContext {
  files: readonly unknown[];
  openImage: (url: string) => void;
}

export type MediaKind = 'photo' | 'video' | 'audio' | 'document';

export interface ArticleMedia {
  kind: MediaKind;
  /** A checked web address, or '' when the file is missing or has none. */
  url: string;
  text: string;
  file: AnyRecord | null;
}

const MEDIA_KINDS = new Set<string>(['photo', 'video', 'audio', 'document']);

function firstText(record: AnyRecord, keys: readonly string[]): string {
  for (const key of keys) {
    const value = record[key];
    if (typeof value === 'string' && value.trim()) return value.trim();
  }
  return '';
}

/** The message file a media node names, with its address resolved against the backend and checked. */
export function articleMediaOf(
  attrs: unknown,
  files: readonly unknown[],
  resolve: (path: string) => string,
): ArticleMedia {
  const record = asRecord(attrs) ?? {};
  const kind = (MEDIA_KINDS.has(String(record.kind)) ? record.kind : 'document') as MediaKind;
  const id = typeof record.file_id === 'number' ? record.file_id : null;
  const file = id === null ? null : (files.map(asRecord).find((entry) => entry && articleFileId(entry) === id) ?? null);
  const raw = file ? firstText(file, ['url', 'large', 'medium', 'file']) : '';
  const url = raw ? (safeExternalUrl(resolve(raw), { schemes: WEB_LINK_SCHEMES }) ?? '') : '';
  const alt = typeof record.alt === 'string' ? record.alt.trim() : '';
  const name = file ? firstText(file, ['name', 'file_name', 'filename']) : '';
  return { kind, url, text: alt || name || T.attachment, file };
}

export interface ArticleChartPoint {
  label: string;
  value: number;
}

export interface ArticleChartSeries {
  name: string;
  points: ArticleChartPoint[];
}

/** The chart's `series` JSON: at most 8 series, points with a finite numeric value, empty series dropped. */
export function articleChartSeries(series: unknown): ArticleChartSeries[] {
  let parsed: unknown;
  try {
    parsed = typeof series === 'string' ? JSON.parse(series) : null;
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  const out: ArticleChartSeries[] = [];
  for (const entry of parsed) {
    const item = asRecord(entry) ?? {};
    const points = (Array.isArray(item.points) ? item.points : []).flatMap((point): ArticleChartPoint[] => {
      const record = asRecord(point) ?? {};
      if (typeof record.value !== 'number' || !Number.isFinite(record.value)) return [];
      const label = typeof record.label === 'string' || typeof record.label === 'number' ? String(record.label) : '';
      return [{ label, value: record.value }];
    });
    if (points.length) out.push({ name: typeof item.name === 'string' ? item.name : '', points });
    if (out.length === MAX_CHART_SERIES) break;
  }
  return out;
}

const numberFormat = new Intl.NumberFormat('ru-RU', { maximumFractionDigits: 2 });
const compactFormat = new Intl.NumberFormat('ru-RU', { notation: 'compact', maximumFractionDigits: 1 });

export const chartValue = (value: number) => numberFormat.format(value);
export const chartAxisValue = (value: number) => compactFormat.format(value);
