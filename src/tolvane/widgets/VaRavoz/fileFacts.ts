// What the file field shows of a file: renditions, sizes of the single forms, the icon picker's file name.
import type { DraftFile } from '../../../api/decoders/fileDraft';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';

const first = (file: DraftFile, fields: Array<keyof DraftFile>): string =>
  fields.map((field) => file[field].trim()).find(Boolean) ?? '';

export const cardThumb = (file: DraftFile): string => first(file, ['cm', 'preview']);
export const tileImage = (file: DraftFile): string => first(file, ['cm', 'preview', 'sm', 'md', 'lg']);
const openAddress = (file: DraftFile): string => first(file, ['lg', 'md', 'sm', 'preview', 'file']);

/** A backend address for an image element: relative paths resolve against the backend. */
export const imageSource = (address: string): string => (address ? resolveApiUrl(address) : '');

/** Opens the file outside the page (the safe-link check and the host's road; no opener, no referrer). */
export function openDraftFile(file: DraftFile): void {
  const address = openAddress(file);
  if (address) openSafeLink(resolveApiUrl(address), { schemes: WEB_LINK_SCHEMES });
}

/** The side of a single form: a number clamped to 32-240, or by name. */
export function tileSize(size: number | 'small' | 'large' | undefined, variant: 'default' | 'icon-picker'): number {
  if (typeof size === 'number' && Number.isFinite(size)) return Math.round(Math.min(240, Math.max(32, size)));
  if (variant === 'icon-picker') return size === 'large' ? 200 : 120;
  return size === 'small' ? 120 : 200;
}

const TYPE_EXTENSIONS: Record<string, string> = {
  'image/avif': 'avif',
  'image/gif': 'gif',
  'image/jpeg': 'jpg',
  'image/png': 'png',
  'image/svg+xml': 'svg',
  'image/webp': 'webp',
};

/** The icon picker's copy of a picked file: "icon-<time in base 36>.<extension>", same type and time. */
export function iconFile(file: File, now: number = Date.now()): File {
  const fromName = /\.([a-z0-9]{1,8})$/.exec(file.name)?.[1];
  const extension = fromName ?? (Object.hasOwn(TYPE_EXTENSIONS, file.type) ? TYPE_EXTENSIONS[file.type] : 'png');
  return new File([file], `icon-${now.toString(36)}.${extension}`, {
    type: file.type,
    lastModified: file.lastModified,
  });
}

/** "PDF • 12 КБ"; the size alone or the type alone when the other is missing. */
export function cardFacts(file: DraftFile): string {
  const type = (file.ext || file.type).trim().toUpperCase();
  return [type, file.fsize.trim()].filter(Boolean).join(' • ');
}

export const acceptText = (accept: string | string[] | undefined): string | undefined =>
  Array.isArray(accept) ? accept.join(',') : accept;
