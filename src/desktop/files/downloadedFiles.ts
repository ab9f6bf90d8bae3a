// Which message files are saved on this device, per profile and server, kept in browser storage.
import { useEffect, useState } from 'react';
import { Emitter } from '../../lib/emitter';
import { fileSizeOf } from '../../api/decoders/file';
import { localStore } from '../../lib/storage';
import { getChatRuntime } from '../../platform/runtime/chatRuntime';
import { profileStorageKey } from '../../platform/storage/profileStorage';
import { localFileExists } from './native';

export const REGISTRY_LIMIT = 3_000;
const MAX_KEY = 2_048;
const MAX_PATH = 32_768;

export type DownloadedStatus = 'busy' | 'saved' | 'missing';

export interface MessageFile {
  id?: unknown;
  name?: unknown;
  sha256?: unknown;
  file_size?: unknown;
  size?: unknown;
  type?: unknown;
  storage_mode?: unknown;
  [key: string]: unknown;
}

export interface FileContext {
  sessionId: string;
  messageId: string | number;
  files?: MessageFile[];
}

export interface RegistryStorage {
  read(): string | null;
  write(text: string): void;
}

export interface DownloadedFileRegistry {
  peek(key: string): string | undefined;
  status(key: string): DownloadedStatus;
  subscribe(key: string, listener: () => void): () => void;
  setBusy(key: string, busy: boolean): void;
  remember(key: string, path: string): void;
  refresh(key: string): Promise<string | undefined>;
}

function load(storage: RegistryStorage): Map<string, string> {
  const map = new Map<string, string>();
  try {
    const parsed = JSON.parse(storage.read() ?? '') as { files?: unknown };
    const pairs = Array.isArray(parsed?.files) ? parsed.files.slice(-REGISTRY_LIMIT) : [];
    for (const pair of pairs) {
      if (!Array.isArray(pair)) continue;
      const [key, path] = pair as unknown[];
      if (typeof key !== 'string' || typeof path !== 'string') continue;
      if (key.length > MAX_KEY || path.length > MAX_PATH) continue;
      map.delete(key);
      map.set(key, path);
    }
  } catch {
    // Nothing stored, or unreadable: start empty.
  }
  return map;
}

export function createDownloadedFileRegistry(
  storage: RegistryStorage,
  exists: (path: string) => Promise<boolean> = localFileExists,
): DownloadedFileRegistry {
  const paths = load(storage);
  const busy = new Set<string>();
  const changes = new Emitter<Record<string, []>>();
  const refreshing = new Map<string, Promise<string | undefined>>();

  const tell = (key: string) => changes.emit(key);
  const store = () => {
    while (paths.size > REGISTRY_LIMIT) paths.delete(paths.keys().next().value as string);
    storage.write(JSON.stringify({ version: 1, files: [...paths] }));
  };

  return {
    peek: (key) => paths.get(key),
    status: (key) => (busy.has(key) ? 'busy' : paths.has(key) ? 'saved' : 'missing'),
    subscribe: (key, listener) => changes.on(key, listener),
    setBusy(key, flag) {
      if (flag) busy.add(key);
      else busy.delete(key);
      tell(key);
    },
    remember(key, path) {
      paths.delete(key);
      paths.set(key, path);
      tell(key);
      store();
    },
    refresh(key) {
      const running = refreshing.get(key);
      if (running) return running;
      const path = paths.get(key);
      if (!path) return Promise.resolve(undefined);
      const job = (async () => {
        const found = await exists(path);
        const now = paths.get(key);
        if (now !== path) return now;
        if (found) return path;
        paths.delete(key);
        tell(key);
        try {
          store();
        } catch {
          // Forgetting in memory is what matters; storage may refuse.
        }
        return undefined;
      })();
      refreshing.set(key, job);
      const drop = () => refreshing.delete(key);
      job.then(drop, drop);
      return job;
    },
  };
}

export function fileKeyOf(file: MessageFile): string {
  const size = fileSizeOf(file) ?? null;
  return JSON.stringify([String(file.id ?? ''), typeof file.sha256 === 'string' ? file.sha256 : '', size]);
}

/** The registry's storage key for the current profile and server. */
export function downloadedFilesScope(): string {
  const runtime = getChatRuntime();
  let server = '';
  for (const base of [runtime.apiBaseUrl, runtime.locationOrigin]) {
    if (!base) continue;
    try {
      const url = new URL(base);
      server = url.origin + url.pathname.replace(/\/+$/, '');
      break;
    } catch {
      server = base;
      break;
    }
  }
  return `${profileStorageKey(runtime.storageNamespace, 'downloaded-files.v1')}:${encodeURIComponent(server)}`;
}

const registries = new Map<string, DownloadedFileRegistry>();

export interface DownloadedFileStore {
  registry: DownloadedFileRegistry;
  key: string;
  scope: string;
}

export function getDownloadedFileStore(file: MessageFile | null | undefined): DownloadedFileStore | null {
  if (!file) return null;
  const scope = downloadedFilesScope();
  let registry = registries.get(scope);
  if (!registry) {
    registry = createDownloadedFileRegistry({
      read: () => localStore.get(scope),
      write: (text) => {
        if (!localStore.set(scope, text)) throw new Error('storage refused');
      },
    });
    registries.set(scope, registry);
  }
  return { registry, key: fileKeyOf(file), scope };
}

// One window focus listener for all mounted statuses.
const focusHooks = new Emitter<{ focus: [] }>();
function onWindowFocus() {
  focusHooks.emit('focus');
}

export function useDownloadedFileStatus(file: MessageFile | null | undefined): {
  status: DownloadedStatus;
  refresh: () => void;
} {
  const handle = getDownloadedFileStore(file);
  const registry = handle?.registry;
  const key = handle?.key ?? '';
  const [, setTick] = useState(0);
  const refresh = () => {
    if (registry) registry.refresh(key).catch(() => undefined);
  };
  useEffect(() => {
    if (!registry) return undefined;
    const stop = registry.subscribe(key, () => setTick((tick) => tick + 1));
    const again = () => void registry.refresh(key).catch(() => undefined);
    again();
    if (!focusHooks.count('focus')) window.addEventListener('focus', onWindowFocus);
    const stopFocus = focusHooks.on('focus', again);
    return () => {
      stop();
      stopFocus();
      if (!focusHooks.count('focus')) window.removeEventListener('focus', onWindowFocus);
    };
  }, [registry, key]);
  return { status: registry ? registry.status(key) : 'missing', refresh };
}
