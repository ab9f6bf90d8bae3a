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
