// The file decoder: what the page reads from a message's file record.
import { asRecord, type AnyRecord } from '../../lib/object';

/** The file's size as given: `file_size`, else `size`. */
export function fileSizeOf(file: AnyRecord): unknown {
  return file.file_size ?? file.size;
}

/** The file's type as given: `mime`, else `mime_type`. */
export function fileMimeOf(file: AnyRecord): unknown {
  return file.mime ?? file.mime_type;
}

/** The name a downloaded file is saved under: the access answer's, else the file record's. */
export function savedFileNameOf(access: AnyRecord, file: AnyRecord): unknown {
  return access.name ?? file.name;
}

/** An uploaded file of the composer: an image with its three sizes, or a document with its icon and name. */
export type ComposerFile =
  | { type: 'img'; id: string; small: string; medium: string; large: string; name: string }
  | { type: 'doc'; url: string; icon: string; name: string };

const textOf = (value: unknown): string =>
  typeof value === 'string' ? value.trim() : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';

/** One file of an upload answer as the composer shows it; null for a record that is neither kind. */
export function composerFileOf(value: unknown): ComposerFile | null {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return null;
  const file = value as AnyRecord;
  if (file.type === 'img') {
    const medium = textOf(file.medium);
    const small = textOf(file.small) || medium;
    const large = textOf(file.large) || medium;
    if (!small && !medium) return null;
    return { type: 'img', id: textOf(file.id), small, medium, large, name: textOf(file.name) };
  }
  if (file.type === 'doc') {
    const url = textOf(file.url);
    if (!url) return null;
    return { type: 'doc', url, icon: textOf(file.icon), name: textOf(file.name) };
  }
  return null;
}

/** What removing the file from its group names: the document's `url`, the image's `medium`. */
export function composerFileKeyOf(value: unknown): string {
  const file = composerFileOf(value);
  if (!file) return '';
  return file.type === 'doc' ? file.url : file.medium;
}

/** A file of an external channel that the server has not fetched yet. */
export function isRemotePendingFile(file: AnyRecord): boolean {
  return file.storage_mode === 'remote_pending';
}

export interface MaterializedFiles {
  files: AnyRecord[];
  filesGroupId: unknown;
}

/** The files a `messageFileMaterialize` answer gives (in its `data`, else at its top); null without any. */
export function materializedFilesOf(answer: unknown): MaterializedFiles | null {
  const root = asRecord(answer);
  const data = asRecord(root?.data);
  const source = data && Array.isArray(data.files) ? data : root;
  const list = Array.isArray(source?.files) ? (source.files as unknown[]) : [];
  const files = list.map(asRecord).filter((file): file is AnyRecord => file !== null);
  if (!files.length) return null;
  return { files, filesGroupId: source?.files_group_id ?? null };
}
