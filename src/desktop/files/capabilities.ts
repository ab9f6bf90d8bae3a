// The backend's file-transfer capabilities, cached per chat API base.
import { chatApiUrl } from '../../api/chatApi';
import { chatApiBase, chatApiPost } from '../../api/client';
import { ApiEnvelopeError } from '../../api/errors';
import { isMethodMissingError } from './native';

export type FileCapabilities = Record<string, unknown>;

const MINUTE = 60_000;
const FRESH_MS = 10 * MINUTE;
const SHORT_MS = MINUTE;
const MISSING_MS = 30 * MINUTE;
export const CAPABILITIES_WAIT_MS = 1_200;

interface CacheEntry {
  base: string;
  value: FileCapabilities | null;
  expiresAt: number;
}

let cache: CacheEntry | null = null;
let running: Promise<FileCapabilities | null> | null = null;

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function read(source: Record<string, unknown> | null, snake: string): unknown {
  if (!source) return undefined;
  if (source[snake] !== undefined) return source[snake];
  return source[snake.replace(/_([a-z])/g, (_, letter: string) => letter.toUpperCase())];
}

function positive(value: unknown): number {
  const number = typeof value === 'string' && value.trim() ? Number(value) : value;
  return typeof number === 'number' && Number.isFinite(number) && number > 0 ? Math.floor(number) : 0;
}

function flag(value: unknown): boolean {
  return value === true || value === 1 || value === '1' || value === 'true';
}

export function normalizeFileCapabilities(data: unknown): FileCapabilities | null {
  const source = record(data);
  if (!source) return null;
  const upload = record(read(source, 'upload'));
  const chunk = record(read(upload, 'chunk'));
  const p2p = record(read(source, 'p2p'));
  const routesIn = record(read(chunk, 'routes'));
  let routes: Record<string, string> | null = null;
  if (routesIn) {
    routes = {};
    for (const [name, route] of Object.entries(routesIn)) {
      if (typeof route === 'string' && route.trim()) routes[name] = route.trim();
    }
  }
  return {
    upload: {
      max_file_bytes: positive(read(upload, 'max_file_bytes')),
      max_request_bytes: positive(read(upload, 'max_request_bytes')),
      max_files_per_request: positive(read(upload, 'max_files_per_request')),
      chunk: {
        enabled: flag(read(chunk, 'enabled')),
        max_bytes: positive(read(chunk, 'max_bytes')),
        routes,
      },
    },
    p2p: {
      allowed: flag(read(p2p, 'allowed')),
      seed_max_bytes: positive(read(p2p, 'seed_max_bytes')),
    },
  };
}

function valid(entry: CacheEntry | null): entry is CacheEntry {
  return Boolean(entry && entry.base === chatApiBase && entry.expiresAt > Date.now());
}

function put(value: FileCapabilities | null, ttlMs: number): FileCapabilities | null {
  cache = { base: chatApiBase, value, expiresAt: Date.now() + ttlMs };
  return value;
}

export async function loadFileCapabilities(): Promise<FileCapabilities | null> {
  try {
    const answer = record(await chatApiPost(chatApiUrl('fileCapabilities'), {}, { suppressErrorAlert: true }));
    if (answer?.success === false) return put(null, SHORT_MS);
    const value = normalizeFileCapabilities(answer?.data);
    return put(value, value ? FRESH_MS : SHORT_MS);
  } catch (error) {
    if (isMethodMissingError(error)) return put(null, MISSING_MS);
    if (error instanceof ApiEnvelopeError) return put(null, SHORT_MS);
    return put(null, SHORT_MS);
  }
}

export function getFileCapabilities(force = false): Promise<FileCapabilities | null> {
  if (!force && valid(cache)) return Promise.resolve(cache.value);
  if (!running) {
    running = loadFileCapabilities().finally(() => {
      running = null;
    });
  }
  return running;
}

export function peekFileCapabilities(): FileCapabilities | null {
  return valid(cache) ? cache.value : null;
}

export function prefetchFileCapabilities(): void {
  getFileCapabilities().catch(() => undefined);
}

export async function fileCapabilitiesWithin(limitMs = CAPABILITIES_WAIT_MS): Promise<FileCapabilities | null> {
  if (valid(cache)) return cache.value;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const timeout = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), limitMs);
  });
  try {
    return await Promise.race([getFileCapabilities().catch(() => null), timeout]);
  } finally {
    clearTimeout(timer);
  }
}

/** For tests: forget the cache. */
export function resetFileCapabilitiesCache(): void {
  cache = null;
  running = null;
}
