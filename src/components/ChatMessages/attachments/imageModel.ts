// The pure parts of the image block: the box of a single image, the source and source set it loads, the grid of
// several, the viewer's slides and the search mark.
import type { MediaSlide } from '../../MediaViewer/slides';
import type { FileContext } from '../../../desktop/files';
import { searchMarkOf, type SearchHighlight, type SearchMark } from '../../ChatScroll';
import { loadableUrl, type AttachmentFile } from './fileModel';

export const SINGLE_IMAGE_MAX_WIDTH = 650;
export const GRID_MAX_WIDTH = 480;
const MIN_HEIGHT = 240;
const MAX_HEIGHT = 900;
const HEIGHT_WITHOUT_WINDOW = 560;
const UNKNOWN_RATIO = 4 / 3;

type Resolve = (value: string) => string;

/** 70 % of the window height, clamped to 240..900; 560 without a window. */
export function maxImageHeight(windowHeight: number | null): number {
  if (windowHeight === null || !(windowHeight > 0)) return HEIGHT_WITHOUT_WINDOW;
  return Math.min(MAX_HEIGHT, Math.max(MIN_HEIGHT, Math.round(windowHeight * 0.7)));
}

/**
 * The width an image may take: the measured content width of its nearest sized ancestor, else 90 % of the
 * window width, capped at `cap`.
 */
export function availableImageWidth(measured: number | null, windowWidth: number | null, cap: number): number {
  let base = cap;
  if (measured !== null && measured > 1) base = measured;
  else if (windowWidth !== null && windowWidth > 0) base = windowWidth * 0.9;
  return Math.max(1, Math.floor(Math.min(cap, base)));
}

export interface ImageBoxInput {
  available: number;
  maxHeight: number;
  /** The size the record gives (it also caps the width); 0 when it gives none. */
  givenWidth: number;
  givenHeight: number;
  /** The size measured once loaded: only its aspect ratio counts (a source set scales what the image reports). */
  measuredWidth?: number;
  measuredHeight?: number;
}

export interface ImageBox {
  width: number;
  height: number;
  /** The CSS aspect ratio the box keeps. */
  aspectRatio: string;
  known: boolean;
}

/** The box of a single image: within the available width, the height limit and its given width. */
export function singleImageBox(input: ImageBoxInput): ImageBox {
  const { available, maxHeight, givenWidth, givenHeight, measuredWidth = 0, measuredHeight = 0 } = input;
  const given = givenWidth > 0 && givenHeight > 0;
  const [w, h] = given ? [givenWidth, givenHeight] : [measuredWidth, measuredHeight];
  if (w > 0 && h > 0) {
    const ratio = w / h;
    const cap = given ? givenWidth : Infinity;
    const width = Math.max(1, Math.floor(Math.min(available, maxHeight * ratio, cap)));
    return { width, height: Math.round(width / ratio), aspectRatio: `${w} / ${h}`, known: true };
  }
  const width = Math.max(1, Math.floor(available));
  return { width, height: Math.round(width / UNKNOWN_RATIO), aspectRatio: '4 / 3', known: false };
}

function firstOf(...values: string[]): string {
  return values.find((value) => value !== '') ?? '';
}

/** The single image's source: compact up to 250 px, medium up to 650 px, else large; then the fallbacks. */
export function singleImageSource(file: AttachmentFile, boxWidth: number): string {
  const { small, compact, medium, large } = file.renditions;
  const preferred = boxWidth <= 250 ? compact : boxWidth <= 650 ? medium : large;
  return firstOf(preferred, medium, small, file.url, large, compact);
}

const SOURCE_SET: readonly [keyof AttachmentFile['renditions'], number][] = [
  ['small', 128],
  ['compact', 250],
  ['medium', 650],
  ['large', 1024],
];

/** The source set of a single image: distinct addresses only, and only when at least two remain. */
export function imageSourceSet(file: AttachmentFile, resolve: Resolve): string {
  const seen = new Set<string>();
  const entries: string[] = [];
  for (const [rendition, width] of SOURCE_SET) {
    const url = loadableUrl(file.renditions[rendition], resolve);
    if (!url || seen.has(url)) continue;
    seen.add(url);
    entries.push(`${url} ${width}w`);
  }
  return entries.length >= 2 ? entries.join(', ') : '';
}

/** A grid cell's source: medium, small or the file's address. */
export function gridImageSource(file: AttachmentFile): string {
  const { small, compact, medium, large } = file.renditions;
  return firstOf(medium, small, file.url, large, compact);
}

/** With an odd count the first image spans the grid's width. */
export function gridCellSpan(index: number, count: number): 'full' | 'half' {
  return index === 0 && count % 2 === 1 ? 'full' : 'half';
}

/** The viewer's slides: one per image, with its file and context for the file actions. */
export function mediaSlidesOf(files: readonly AttachmentFile[], context: FileContext, resolve: Resolve): MediaSlide[] {
  return files.map((file) => {
    const { small, compact, medium, large } = file.renditions;
    const size: MediaSlide['size'] = {};
    const picks = {
      small: firstOf(small, compact, medium, large, file.url),
      medium: firstOf(medium, large, file.url, compact, small),
      large: firstOf(large, file.url, medium, compact, small),
    };
    for (const key of ['small', 'medium', 'large'] as const) {
      const url = loadableUrl(picks[key], resolve);
      if (url) size[key] = url;
    }
    return { size, file: file.record, attachmentContext: context };
  });
}

/** Whether a search marks the image block: results of the image filter or matched as an image. */
export function imageSearchMark(highlight: SearchHighlight, messageId: number, chatMessageId: number): SearchMark {
  return searchMarkOf(highlight, messageId, chatMessageId, { filter: 'images', matchType: 'image' });
}
