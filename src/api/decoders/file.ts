// The file decoder: what the page reads from a message's file record.
import type { AnyRecord } from '../../lib/object';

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
