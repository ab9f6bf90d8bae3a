// The parts of the backend's file-transfer capabilities the upload reads, and the limits drawn from them.
// The capabilities come normalised from the file services' cache; keys are still read in both spellings.
import { asRecord } from '../../lib/object';
import { positiveNumber } from '../../lib/values';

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

function field(source: Record<string, unknown> | null, snake: string): unknown {
  if (!source) return undefined;
  if (source[snake] !== undefined) return source[snake];
  return source[snake.replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase())];
}

function flag(value: unknown): boolean {
  return value === true || value === 1 || value === '1' || value === 'true';
}

/** A positive count of bytes (or files), floored; else 0. */
function wholeBytes(value: unknown): number {
  return Math.floor(positiveNumber(value) ?? 0);
}

/** The answer of `fileCapabilities` in one spelling, limits as whole bytes (0 for none); null for a non-record. */
export function normalizeFileCapabilities(data: unknown): FileCapabilities | null {
  const source = asRecord(data);
  if (!source) return null;
  const upload = asRecord(field(source, 'upload'));
  const chunk = asRecord(field(upload, 'chunk'));
  const p2p = asRecord(field(source, 'p2p'));
  const routesIn = asRecord(field(chunk, 'routes'));
  let routes: Record<string, string> | null = null;
  if (routesIn) {
    routes = {};
    for (const [name, route] of Object.entries(routesIn)) {
      if (typeof route === 'string' && route.trim()) routes[name] = route.trim();
    }
  }
  return {
    upload: {
      max_file_bytes: wholeBytes(field(upload, 'max_file_bytes')),
      max_request_bytes: wholeBytes(field(upload, 'max_request_bytes')),
      max_files_per_request: wholeBytes(field(upload, 'max_files_per_request')),
      chunk: {
        enabled: flag(field(chunk, 'enabled')),
        max_bytes: wholeBytes(field(chunk, 'max_bytes')),
        routes,
      },
    },
    p2p: {
      allowed: flag(field(p2p, 'allowed')),
      seed_max_bytes: wholeBytes(field(p2p, 'seed_max_bytes')),
    },
  };
}

function uploadSection(capabilities: FileCapabilities | null | undefined): Record<string, unknown> | null {
  return asRecord(field(asRecord(capabilities), 'upload'));
}

function chunkSection(capabilities: FileCapabilities | null | undefined): Record<string, unknown> | null {
  return asRecord(field(uploadSection(capabilities), 'chunk'));
}

export function uploadLimit(
  capabilities: FileCapabilities | null | undefined,
  key: 'max_file_bytes' | 'max_request_bytes' | 'max_files_per_request',
): number {
  return wholeBytes(field(uploadSection(capabilities), key));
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
  const given = asRecord(field(chunkSection(capabilities), 'routes'));
  const routes: ChunkRoutes = { ...DEFAULT_CHUNK_ROUTES };
  for (const key of Object.keys(routes) as (keyof ChunkRoutes)[]) {
    const route = given?.[key];
    if (typeof route === 'string' && route.trim()) routes[key] = route.trim();
  }
  return routes;
}

export function chunkBytes(capabilities: FileCapabilities | null | undefined): number {
  const max = wholeBytes(field(chunkSection(capabilities), 'max_bytes'));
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
