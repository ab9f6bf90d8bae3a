// The backend's file-transfer capabilities, cached per chat API base.
import { chatApiUrl } from '../../api/chatApi';
import { chatApiBase, chatApiPost } from '../../api/client';
import { ApiEnvelopeError } from '../../api/errors';
import { asRecord } from '../../lib/object';
import { normalizeFileCapabilities, type FileCapabilities } from '../../api/upload/capabilities';
import { isMethodMissingError } from './native';

export { normalizeFileCapabilities, type FileCapabilities };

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

function valid(entry: CacheEntry | null): entry is CacheEntry {
  return Boolean(entry && entry.base === chatApiBase && entry.expiresAt > Date.now());
}

function put(value: FileCapabilities | null, ttlMs: number): FileCapabilities | null {
  cache = { base: chatApiBase, value, expiresAt: Date.now() + ttlMs };
  return value;
}

export async function loadFileCapabilities(): Promise<FileCapabilities | null> {
  try {
    const answer = asRecord(await chatApiPost(chatApiUrl('fileCapabilities'), {}, { suppressErrorAlert: true }));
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
