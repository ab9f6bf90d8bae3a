// Every backend request leaves for the backend's own origin, never the web view's: loopback bases are refused.
import {
  BOOTSTRAP_PATHS,
  CONFIG_ACTIVE_RUNTIME_PATHS,
  CONFIG_RAW_BACKEND_PATHS,
  CONFIG_RAW_CHAT_AND_BACKEND_PATHS,
  CONFIG_RUNTIME_PATHS,
  valueAtPath,
  type RecordPath,
} from '../platform/runtime/backendPaths';
import { asRecord } from './records';
import { getChatRuntime } from './runtimeAccess';

export const DESKTOP_API_BASE_MISSING = 'QZ_DESKTOP_API_BASE_MISSING';
export const GUARD_TEXTS = {
  absolute: 'Desktop backend API base is not configured. Refusing WebView-origin API request.',
  relative: 'Desktop backend API base is not configured. Refusing relative WebView API request.',
} as const;

const PLACEHOLDER_BASE = 'http://relative.invalid';
const LOOPBACK_HOSTS = new Set(['localhost', '127.0.0.1', '[::1]', '::1']);
const LOOPBACK_TEXT = /^(https?:\/\/)?([a-z0-9_-]+\.)?localhost(:|\/|$)|^(https?:\/\/)?127\.0\.0\.1(:|\/|$)/i;
const ABSOLUTE_HTTP = /^https?:\/\//i;

export function isLoopbackUrl(value: unknown): boolean {
  const text = String(value ?? '').trim();
  let url: URL | null = null;
  try {
    url = new URL(text, PLACEHOLDER_BASE);
  } catch {
    url = null;
  }
  if (url) {
    const host = url.hostname.toLowerCase();
    return host === 'localhost' || host.endsWith('.localhost') || LOOPBACK_HOSTS.has(host);
  }
  return LOOPBACK_TEXT.test(text);
}

function trimTrailingSlashes(text: string): string {
  return text.replace(/\/+$/, '');
}

function usableBase(value: unknown): string {
  if (typeof value !== 'string' || !value.trim()) return '';
  const text = trimTrailingSlashes(value.trim());
  return ABSOLUTE_HTTP.test(text) && !isLoopbackUrl(text) ? text : '';
}

type Candidate = [root: unknown, path: RecordPath];

const RUNTIME_PATHS: readonly RecordPath[] = [['apiBaseUrl'], ['locationOrigin']];

function candidates(): Candidate[] {
  let runtime: unknown = null;
  try {
    runtime = getChatRuntime();
  } catch {
    runtime = null;
  }
  const page = typeof window !== 'undefined' ? (window as unknown as Record<string, unknown>) : {};
  const groups: Array<[unknown, readonly RecordPath[]]> = [
    [runtime, RUNTIME_PATHS],
    [page.QZ_CHAT_RUNTIME, RUNTIME_PATHS],
    [page.QZ_DESKTOP_CONFIG, [...CONFIG_RUNTIME_PATHS, ...CONFIG_ACTIVE_RUNTIME_PATHS]],
    [page.QZ_DESKTOP_BOOTSTRAP, BOOTSTRAP_PATHS],
    [page.QZ_DESKTOP_CONFIG, [...CONFIG_RAW_BACKEND_PATHS, ...CONFIG_RAW_CHAT_AND_BACKEND_PATHS]],
  ];
  return groups.flatMap(([root, paths]) => paths.map((path): Candidate => [root, path]));
}

/** The first usable backend base among the runtime, the published globals and the desktop records; else "". */
export function resolveDesktopApiBase(): string {
  for (const [root, path] of candidates()) {
    const base = usableBase(valueAtPath(root, path));
    if (base) return base;
  }
  return '';
}

function joinBase(base: string, prefix?: string): string {
  const cleanBase = trimTrailingSlashes(base);
  const cleanPrefix = String(prefix ?? '').trim();
  if (!cleanPrefix) return cleanBase;
  return `${cleanBase}/${cleanPrefix.replace(/^\/+/, '')}`;
}

export function desktopApiUrl(path?: string): string {
  const base = resolveDesktopApiBase();
  return base ? joinBase(base, path) : '';
}

export class DesktopApiBaseError extends Error {
  readonly code = DESKTOP_API_BASE_MISSING;
  constructor(message: string) {
    super(message);
    this.name = 'DesktopApiBaseError';
  }
}

export interface GuardableConfig {
  url?: string;
  baseURL?: string;
}

function pathQueryFragment(text: string): string {
  try {
    const url = new URL(text);
    return url.pathname + url.search + url.hash;
  } catch {
    return text.replace(/^https?:\/\/[^/?#]*/i, '') || '/';
  }
}

/** Re-targets a request at the backend base; throws the base-missing error when there is none. */
export function guardDesktopApiRequest<T extends GuardableConfig>(config: T, pathPrefix?: string): T {
  const record = asRecord(config) as (T & GuardableConfig) | null;
  if (!record) return config;
  const url = typeof record.url === 'string' ? record.url.trim() : '';
  const baseURL = typeof record.baseURL === 'string' ? record.baseURL.trim() : '';
  if (typeof record.url === 'string') record.url = url;
  if (typeof record.baseURL === 'string') record.baseURL = baseURL;

  if (ABSOLUTE_HTTP.test(url)) {
    if (!isLoopbackUrl(url)) return config;
    const base = resolveDesktopApiBase();
    if (!base) throw new DesktopApiBaseError(GUARD_TEXTS.absolute);
    record.url = pathQueryFragment(url);
    record.baseURL = joinBase(base, pathPrefix);
    return config;
  }
  // A relative base would still land on the web view's origin, so only an absolute one is kept.
  if (ABSOLUTE_HTTP.test(baseURL) && !isLoopbackUrl(baseURL)) return config;
  const base = resolveDesktopApiBase();
  if (!base) throw new DesktopApiBaseError(GUARD_TEXTS.relative);
  record.baseURL = joinBase(base, pathPrefix);
  return config;
}
