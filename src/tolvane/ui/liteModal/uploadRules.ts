// Checks and texts of the upload dialog, kept apart from the component so they are tested directly.
import { UI_TEXTS } from '../texts';

export const MAX_UPLOAD_BYTES = 10 * 1024 * 1024;

export function acceptList(accept: string | string[] | null | undefined): string[] {
  const entries = Array.isArray(accept) ? accept : typeof accept === 'string' ? accept.split(',') : [];
  return entries.map((entry) => String(entry).trim().toLowerCase()).filter(Boolean);
}

export function isAcceptedType(file: Pick<File, 'name' | 'type'>, accept: string[]): boolean {
  if (accept.length === 0) return true;
  const type = (file.type || '').toLowerCase();
  const name = (file.name || '').toLowerCase();
  return accept.some((entry) => {
    if (entry === '*/*') return true;
    if (entry.endsWith('/*')) return type.startsWith(entry.slice(0, -1));
    if (entry.startsWith('.')) return name.endsWith(entry);
    return type === entry;
  });
}

/** The refusal message for a file ("name: reason"), or null when the file may be added. */
export function uploadRefusal(file: Pick<File, 'name' | 'type' | 'size'>, accept: string[]): string | null {
  if (!isAcceptedType(file, accept)) return `${file.name}: ${UI_TEXTS.upload.badType}`;
  if (file.size > MAX_UPLOAD_BYTES) return `${file.name}: ${UI_TEXTS.upload.tooLarge}`;
  return null;
}

export function formatUploadSize(bytes: number): string {
  const kb = bytes / 1024;
  if (kb < 1024) return `${kb.toFixed(1)} kb `;
  return `- ${(kb / 1024).toFixed(1)} mb`;
}

export function fileTypeLabel(file: Pick<File, 'name' | 'type'>): string {
  const dot = file.name.lastIndexOf('.');
  if (dot > 0 && dot < file.name.length - 1) return file.name.slice(dot + 1).toUpperCase();
  const subtype = (file.type || '').split('/')[1];
  return (subtype || '').toUpperCase();
}

export function fileNameFromUrl(url: string): string {
  try {
    const parsed = new URL(url, typeof location !== 'undefined' ? location.href : undefined);
    const segment = parsed.pathname.split('/').filter(Boolean).pop();
    return segment ? decodeURIComponent(segment) : 'file';
  } catch {
    const segment = url.split(/[?#]/)[0].split('/').filter(Boolean).pop();
    return segment || 'file';
  }
}

export function statusChipText(item: UploadItemState | undefined): string {
  switch (item?.status) {
    case 'uploaded':
      return UI_TEXTS.upload.uploaded;
    case 'uploading':
      return typeof item.progress === 'number' && Number.isFinite(item.progress)
        ? `${UI_TEXTS.upload.uploading} ${Math.round(item.progress)}%`
        : UI_TEXTS.upload.uploading;
    case 'failed':
      return UI_TEXTS.upload.failed;
    default:
      return UI_TEXTS.upload.queued;
  }
}

export interface UploadItemState {
  status?: string;
  progress?: number;
  error?: string | null;
}

export function addedText(count: number): string {
  return count === 1 ? UI_TEXTS.upload.addedOne : `${UI_TEXTS.upload.addedMany}${count}`;
}

const NAVIGATION_KEYS = new Set([
  'ArrowLeft',
  'ArrowRight',
  'ArrowUp',
  'ArrowDown',
  'Home',
  'End',
  'Tab',
  'Enter',
  'Escape',
  'Backspace',
  'Delete',
]);

/** The link field takes pasted text only: typing is refused, moving and clearing are not. */
export function isLinkFieldKeyAllowed(event: Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey'>): boolean {
  if (NAVIGATION_KEYS.has(event.key)) return true;
  if (event.ctrlKey || event.metaKey) return ['v', 'a', 'c', 'x', 'z'].includes(event.key.toLowerCase());
  return false;
}
