// Pure helpers of the draft state: the state's shape, merging upload answers, finding a file's draft copy.
import { type DraftFile } from '../../../api/decoders/fileDraft';
import { VARAVOZ_TEXTS as T } from './texts';

export type UploadItemStatus = 'queued' | 'uploading' | 'uploaded' | 'failed';

export interface UploadItem {
  id: string;
  source: 'local' | 'storage';
  name: string;
  size: number | null;
  /** 0-100; null for storage files. */
  progress: number | null;
  status: UploadItemStatus;
  error: string | null;
}

export interface UploadQueue {
  activeItemId: string | null;
  items: UploadItem[];
  total: number;
  completed: number;
  failed: number;
}

export interface DraftState {
  isReady: boolean;
  isLoading: boolean;
  isDirty: boolean;
  sourceGid: string;
  draftGid: string;
  draftToken: string;
  draftExpiresAt: string | null;
  files: DraftFile[];
  uploadQueue: UploadQueue | null;
  lastError: string | null;
}

export function initialDraftState(sourceGid: string): DraftState {
  return {
    isReady: false,
    isLoading: false,
    isDirty: false,
    sourceGid,
    draftGid: '0',
    draftToken: '',
    draftExpiresAt: null,
    files: [],
    uploadQueue: null,
    lastError: null,
  };
}

export function queueOf(files: File[], storageFileIds: string[]): UploadQueue {
  const items: UploadItem[] = [
    ...files.map((file, index) => ({
      id: `local:${index}:${file.name}:${file.size}`,
      source: 'local' as const,
      name: file.name,
      size: file.size,
      progress: 0,
      status: 'queued' as const,
      error: null,
    })),
    ...storageFileIds.map((id, index) => ({
      id: `storage:${index}:${id}`,
      source: 'storage' as const,
      name: `${T.storageFile}${id}`,
      size: null,
      progress: null,
      status: 'queued' as const,
      error: null,
    })),
  ];
  return { activeItemId: null, items, total: items.length, completed: 0, failed: 0 };
}

export function withItem(queue: UploadQueue, id: string, patch: Partial<UploadItem>): UploadQueue {
  const items = queue.items.map((item) => (item.id === id ? { ...item, ...patch } : item));
  return {
    ...queue,
    items,
    completed: items.filter((item) => item.status === 'uploaded').length,
    failed: items.filter((item) => item.status === 'failed').length,
  };
}

/**
 * The files after an upload answer: the answer's list in single mode, when nothing is held, or when it names a
 * held file (the whole draft came back); otherwise the new files are appended. An answer without a list changes
 * nothing.
 */
export function mergeFiles(held: DraftFile[], returned: DraftFile[] | null, single: boolean): DraftFile[] {
  if (!returned) return held;
  if (single || held.length === 0) return returned;
  const heldIds = new Set(held.map((file) => file.fileid).filter(Boolean));
  if (returned.some((file) => file.fileid && heldIds.has(file.fileid))) return returned;
  return [...held, ...returned];
}

const lower = (text: string) => text.trim().toLowerCase();

export type DraftMatch = { file: DraftFile } | { error: string };

/**
 * The draft's copy of a file: by `id_file`, else by address, else by preview; the name, extension and type
 * fallback counts only when exactly one file fits (another file of the same name must never be removed).
 */
export function findDraftFile(files: DraftFile[], wanted: DraftFile): DraftMatch {
  const byField = (field: 'id_file' | 'file' | 'preview') => {
    const value = wanted[field].trim();
    return value ? files.find((file) => file[field].trim() === value) : undefined;
  };
  const found = byField('id_file') ?? byField('file') ?? byField('preview');
  if (found) return { file: found };
  if (!wanted.name.trim()) return { error: T.noMatch };
  const alike = files.filter(
    (file) =>
      lower(file.name) === lower(wanted.name) &&
      lower(file.ext) === lower(wanted.ext) &&
      lower(file.type) === lower(wanted.type),
  );
  if (alike.length === 1 && alike[0]) return { file: alike[0] };
  return { error: alike.length > 1 ? T.ambiguousMatch : T.noMatch };
}

/** A failure's message, else the fallback. */
export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

const MISMATCH_CODES = new Set([
  'varavoz_draft_get__draft_token_mismatch',
  'varavoz_draft_touch__draft_token_mismatch',
]);

export function isTokenMismatch(error: unknown): boolean {
  const code = typeof (error as { code?: unknown })?.code === 'string' ? (error as { code: string }).code : '';
  if (MISMATCH_CODES.has(code) || code.includes('draft_token_mismatch')) return true;
  return error instanceof Error && /Несовпадение\s+draft_token/i.test(error.message);
}
