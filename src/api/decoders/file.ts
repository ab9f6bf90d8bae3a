// The file decoder: what the page reads from a message's file record.
import { asRecord, type AnyRecord } from '../../lib/object';
import { firstFilled, positiveNumber, trimmedString } from '../../lib/values';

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

/** The file's id as given: `id`, else `fileid`, else `id_file`. */
export function fileIdOf(file: AnyRecord): unknown {
  return firstFilled(file.id, file.fileid, file.id_file);
}

/** The file's address as given: `url`, else `file`. */
export function fileUrlOf(file: AnyRecord): string {
  return trimmedString(file.url) || trimmedString(file.file);
}

/** Image renditions, smallest first. */
export const IMAGE_RENDITIONS = ['small', 'compact', 'medium', 'large'] as const;
export type ImageRendition = (typeof IMAGE_RENDITIONS)[number];

export interface MessageFileFields {
  /** The id as text (as the drag area compares it); '' when the record has none. */
  id: string;
  /** `img`, `doc`, `audio`, `video`, `voice`… in lower case. */
  type: string;
  name: string;
  url: string;
  renditions: Record<ImageRendition, string>;
  /** Natural size when given; 0 when not. */
  width: number;
  height: number;
  altText: string;
  /** Bytes, or null when not given. */
  size: number | null;
  sha256: string;
  storageMode: string;
  downloadable: boolean;
  provider: string;
  /** The record the file services read (`runFileAction`, drag-out): the wire record with `id` in place. */
  record: AnyRecord;
}

function sizeOf(file: AnyRecord): number | null {
  const value = fileSizeOf(file);
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return null;
  const number = Number(value);
  return Number.isFinite(number) && number >= 0 ? number : null;
}

const serviceRecords = new WeakMap<AnyRecord, AnyRecord>();

// One record per wire record, so that the services and the drag area see the same object on every render.
function serviceRecordOf(file: AnyRecord, id: unknown): AnyRecord {
  if (file.id !== undefined && file.id !== null && file.id !== '') return file;
  if (id === undefined) return file;
  let record = serviceRecords.get(file);
  if (!record) {
    record = { ...file, id };
    serviceRecords.set(file, record);
  }
  return record;
}

export function messageFileOf(value: unknown): MessageFileFields | null {
  const file = asRecord(value);
  if (!file) return null;
  const id = fileIdOf(file);
  const downloadable = file.downloadable;
  return {
    id: typeof id === 'string' || typeof id === 'number' ? String(id) : '',
    type: trimmedString(file.type).toLowerCase(),
    name: trimmedString(file.name),
    url: fileUrlOf(file),
    renditions: {
      small: trimmedString(file.small),
      compact: trimmedString(file.compact),
      medium: trimmedString(file.medium),
      large: trimmedString(file.large),
    },
    width: positiveNumber(file.width) ?? 0,
    height: positiveNumber(file.height) ?? 0,
    altText: trimmedString(file.alt_text),
    size: sizeOf(file),
    sha256: trimmedString(file.sha256),
    storageMode: trimmedString(file.storage_mode).toLowerCase(),
    downloadable: downloadable === true || downloadable === 1 || downloadable === '1' || downloadable === 'true',
    provider: trimmedString(file.provider).toLowerCase(),
    record: serviceRecordOf(file, id),
  };
}

/** The message's file records that read as files, in order. */
export function messageFilesOf(files: unknown): MessageFileFields[] {
  if (!Array.isArray(files)) return [];
  const out: MessageFileFields[] = [];
  for (const item of files) {
    const file = messageFileOf(item);
    if (file) out.push(file);
  }
  return out;
}

export type MaterializeAnswer =
  { ok: true; messageId: number; files: AnyRecord[]; filesGroupId: unknown } | { ok: false; error: string };

/**
 * The answer of `messageFileMaterialize`: its `data` with `message_id`, `files` and `files_group_id`. Without
 * `success`, files or a positive message id it fails with the answer's `err`, else the machine code of what is
 * missing.
 */
export function materializeAnswerOf(value: unknown): MaterializeAnswer {
  const answer = asRecord(value) ?? {};
  const data = asRecord(answer.data) ?? {};
  const err = trimmedString(answer.err);
  const success = answer.success === true || answer.success === 'ok' || answer.success === 1;
  const files = Array.isArray(data.files) ? (data.files.map(asRecord).filter(Boolean) as AnyRecord[]) : [];
  if (!success || !files.length) return { ok: false, error: err || 'remote_file_materialize_failed' };
  const messageId = positiveNumber(data.message_id);
  if (messageId === undefined) return { ok: false, error: err || 'remote_file_message_missing' };
  return { ok: true, messageId, files, filesGroupId: data.files_group_id };
}
