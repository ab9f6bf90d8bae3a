// The parts of the backend's file-transfer capabilities the upload reads, and the limits drawn from them.
// The capabilities come normalised from the file services' cache; keys are still read in both spellings.

export type FileCapabilities = Record<string, unknown>;

export interface UploadFile extends Blob {
  readonly name: string;
}

export const CHUNK_MIN_FILE_BYTES = 1_048_576;
export const DEFAULT_CHUNK_BYTES = 4_194_304;
const MIN_CHUNK_BYTES = 65_536;

export const DEFAULT_CHUNK_ROUTES = {
  init: '/api/files/chunkInit',
  put: '/api/files/chunkPut',
  status: '/api/files/chunkStatus',
  complete: '/api/files/chunkComplete',
} as const;

export type ChunkRoutes = { -readonly [key in keyof typeof DEFAULT_CHUNK_ROUTES]: string };

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function field(source: Record<string, unknown> | null, snake: string): unknown {
  if (!source) return undefined;
  if (source[snake] !== undefined) return source[snake];
  return source[snake.replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase())];
}

function positiveInteger(value: unknown): number {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isFinite(number) && number > 0 ? Math.floor(number) : 0;
}

function flag(value: unknown): boolean {
  return value === true || value === 1 || value === '1' || value === 'true';
}

function uploadSection(capabilities: FileCapabilities | null | undefined): Record<string, unknown> | null {
  return record(field(record(capabilities), 'upload'));
}

function chunkSection(capabilities: FileCapabilities | null | undefined): Record<string, unknown> | null {
  return record(field(uploadSection(capabilities), 'chunk'));
}

export function uploadLimit(
  capabilities: FileCapabilities | null | undefined,
  key: 'max_file_bytes' | 'max_request_bytes' | 'max_files_per_request',
): number {
  return positiveInteger(field(uploadSection(capabilities), key));
}

/** The smaller positive one of the file and request limits; 0 means no limit. */
export function serverSizeLimit(capabilities: FileCapabilities | null | undefined): number {
  const limits = [uploadLimit(capabilities, 'max_file_bytes'), uploadLimit(capabilities, 'max_request_bytes')].filter(
    (limit) => limit > 0,
  );
  return limits.length ? Math.min(...limits) : 0;
}

export function fileSize(file: { size?: unknown }): number {
  return typeof file.size === 'number' && Number.isFinite(file.size) && file.size > 0 ? file.size : 0;
}

export function isChunkEligible(file: { size?: unknown }, capabilities: FileCapabilities | null | undefined): boolean {
  return flag(field(chunkSection(capabilities), 'enabled')) && fileSize(file) >= CHUNK_MIN_FILE_BYTES;
}

export function chunkRoutes(capabilities: FileCapabilities | null | undefined): ChunkRoutes {
  const given = record(field(chunkSection(capabilities), 'routes'));
  const routes: ChunkRoutes = { ...DEFAULT_CHUNK_ROUTES };
  for (const key of Object.keys(routes) as (keyof ChunkRoutes)[]) {
    const route = given?.[key];
    if (typeof route === 'string' && route.trim()) routes[key] = route.trim();
  }
  return routes;
}

export function chunkBytes(capabilities: FileCapabilities | null | undefined): number {
  const max = positiveInteger(field(chunkSection(capabilities), 'max_bytes'));
  return max >= MIN_CHUNK_BYTES ? max : DEFAULT_CHUNK_BYTES;
}

const UNITS = ['Б', 'КБ', 'МБ', 'ГБ', 'ТБ'];

/** "0 Б", "512 Б", "2.5 МБ": bytes whole, larger units to one decimal. */
export function formatByteLimit(bytes: unknown): string {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes) || bytes <= 0) return '0 Б';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const text = unit === 0 ? String(Math.round(value)) : String(Math.round(value * 10) / 10);
  return `${text} ${UNITS[unit]}`;
}

/**
 * Batches in order: a batch closes before a file when it already holds the maximum count, or when the file
 * would take it over the maximum bytes (a single file larger than the limit still gets its own batch).
 */
export function batchFilesByLimits<T extends { size?: unknown }>(
  files: T[],
  maxCount: number,
  maxBytes: number,
): T[][] {
  const countLimit = maxCount > 0 ? maxCount : 0;
  const bytesLimit = maxBytes > 0 ? maxBytes : 0;
  if (files.length <= 1 || (!countLimit && !bytesLimit)) return [files.slice()];
  const batches: T[][] = [];
  let current: T[] = [];
  let currentBytes = 0;
  for (const file of files) {
    const size = fileSize(file);
    const full = countLimit > 0 && current.length >= countLimit;
    const over = bytesLimit > 0 && current.length > 0 && currentBytes + size > bytesLimit;
    if (full || over) {
      batches.push(current);
      current = [];
      currentBytes = 0;
    }
    current.push(file);
    currentBytes += size;
  }
  if (current.length) batches.push(current);
  return batches;
}
