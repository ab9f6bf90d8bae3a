// The pure parts of the attachments: which files go to the image block and which to the document list, the
// display name and its extension, what a pending file can do, the subtitles, and the addresses a file may load.
import { messageFilesOf, type MessageFileFields } from '../../../api/decoders/file';
import { formatFileSize } from '../../../desktop/files';
import { ATTACHMENT_TEXTS } from './texts';

export type AttachmentFile = MessageFileFields;

/** Providers whose files the server fetches on request. */
export const MATERIALIZABLE_PROVIDERS: ReadonlySet<string> = new Set([
  'telegram:userapi',
  'max:userapi',
  'whatsapp:waapi',
]);

export function isLanShare(file: AttachmentFile): boolean {
  return file.storageMode === 'lan_share' || file.url.startsWith('dezavu-lan://');
}

export function isRemotePending(file: AttachmentFile): boolean {
  return file.storageMode === 'remote_pending';
}

function hasRendition(file: AttachmentFile): boolean {
  const { small, compact, medium, large } = file.renditions;
  return Boolean(small || compact || medium || large || file.url);
}

/** Files of the image block: images that are not LAN shares and have something to show. */
export function imageFilesOf(files: readonly AttachmentFile[]): AttachmentFile[] {
  return files.filter((file) => file.type === 'img' && !isLanShare(file) && hasRendition(file));
}

const DOCUMENT_TYPES = new Set(['doc', 'audio', 'video']);

/** Files of the document list: documents, audio and video, and every file the server has not fetched yet. */
export function documentFilesOf(files: readonly AttachmentFile[]): AttachmentFile[] {
  return files.filter((file) => DOCUMENT_TYPES.has(file.type) || isRemotePending(file));
}

/** Whether the message has any file record at all. */
export function hasFiles(message: { files?: unknown }): boolean {
  return Array.isArray(message.files) && message.files.length > 0;
}

export function attachmentsOf(rawFiles: unknown) {
  const files = messageFilesOf(rawFiles);
  return { files, images: imageFilesOf(files), documents: documentFilesOf(files) };
}

function lastPathSegment(url: string): string {
  let path: string;
  try {
    path = new URL(url, 'http://relative.invalid').pathname;
  } catch {
    return '';
  }
  const segment = path.replace(/\/+$/, '').split('/').pop() ?? '';
  try {
    return decodeURIComponent(segment).trim();
  } catch {
    return segment.trim();
  }
}

/** `name`, else the last path segment of the address (decoded), else "file". */
export function displayNameOf(file: Pick<AttachmentFile, 'name' | 'url'>): string {
  return file.name || (file.url ? lastPathSegment(file.url) : '') || ATTACHMENT_TEXTS.fallbackName;
}

/** The name split at its last dot; no extension when the dot is first or last. */
export function splitFileName(name: string): { base: string; extension: string } {
  const dot = name.lastIndexOf('.');
  if (dot <= 0 || dot === name.length - 1) return { base: name, extension: '' };
  return { base: name.slice(0, dot), extension: name.slice(dot + 1) };
}

/** What the file's badge says: its extension in capitals (at most 4 characters), else a generic mark. */
export function extensionBadge(name: string): string {
  const { extension } = splitFileName(name);
  return extension ? extension.slice(0, 4).toUpperCase() : '';
}

export function isMaterializable(file: AttachmentFile): boolean {
  return isRemotePending(file) && file.downloadable && MATERIALIZABLE_PROVIDERS.has(file.provider);
}

export type DocumentKind = 'available' | 'unavailable' | 'pending';

export function documentKindOf(file: AttachmentFile): DocumentKind {
  if (isRemotePending(file)) return 'pending';
  return file.url ? 'available' : 'unavailable';
}

export type MaterializeState = 'idle' | 'loading' | 'failed';

/** The subtitle of a file the server has not fetched yet. */
export function pendingSubtitle(file: AttachmentFile, state: MaterializeState): string {
  if (state === 'loading') return ATTACHMENT_TEXTS.materializeLoading;
  if (state === 'failed') return ATTACHMENT_TEXTS.materializeRetry;
  if (!isMaterializable(file)) return ATTACHMENT_TEXTS.unavailable;
  const size = formatFileSize(file.size);
  return size ? `${size} · ${ATTACHMENT_TEXTS.materializeAction}` : ATTACHMENT_TEXTS.materializeAction;
}

/** The subtitle of a file with an address: its size. */
export function documentSubtitle(file: AttachmentFile): string {
  return formatFileSize(file.size);
}

/**
 * The address the page may load for a file: an absolute http(s) or blob address, or a server-relative path made
 * absolute on the backend by `resolve`. A path that stays relative (no backend base: the page is the backend's)
 * is kept; anything else (other schemes, "//host", bare relative paths) is refused with ''.
 */
export function loadableUrl(value: string, resolve: (value: string) => string): string {
  if (!value) return '';
  const resolved = resolve(value);
  if (/^(https?:\/\/|blob:)/i.test(resolved)) return resolved;
  if (resolved.startsWith('/') && !resolved.startsWith('//')) return resolved;
  return '';
}
