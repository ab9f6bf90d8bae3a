// The page side of self-update: one controller over the host's updater, observed through snapshots.
// A found update is kept for the page's life (no further checks), so a failed install can be retried.
import { Emitter } from '../../lib/emitter';
import { nonBlankString, trimmedString } from '../../lib/values';
import { UPDATE_TEXTS } from './texts';

export type UpdatePhase = 'idle' | 'checking' | 'available' | 'downloading' | 'installing' | 'error';

export interface UpdateInfo {
  /** Empty when the host does not tell. */
  currentVersion: string;
  version: string;
  notes: string | null;
  publishedAt: string | null;
}

export interface UpdateSnapshot {
  phase: UpdatePhase;
  info: UpdateInfo | null;
  downloadedBytes: number;
  totalBytes: number | null;
  progressPercent: number | null;
  errorMessage: string | null;
}

export const IDLE_SNAPSHOT: UpdateSnapshot = Object.freeze({
  phase: 'idle',
  info: null,
  downloadedBytes: 0,
  totalBytes: null,
  progressPercent: null,
  errorMessage: null,
});

export type UpdateProgressEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** What the controller needs of an update the host offers. */
export interface AvailableUpdate {
  version?: unknown;
  currentVersion?: unknown;
  body?: unknown;
  date?: unknown;
  downloadAndInstall: (onEvent: (event: UpdateProgressEvent) => void) => Promise<void>;
  close: () => Promise<void>;
}

/** The host's check operation; null when the feed has nothing newer. */
export type UpdateCheck = () => Promise<AvailableUpdate | null>;

export interface UpdateControllerOptions {
  loadAdapter: () => Promise<UpdateCheck | null>;
  /** 0 or less: check once, at start. */
  pollIntervalMs?: number;
}

export interface UpdateController {
  getSnapshot: () => UpdateSnapshot;
  /** Answers the unsubscribe operation. */
  subscribe: (listener: () => void) => () => void;
  check: () => Promise<void>;
  install: () => Promise<void>;
  start: () => void;
}

export const DEFAULT_POLL_INTERVAL_MS = 6 * 60 * 60 * 1000;

export function readUpdateInfo(update: AvailableUpdate): UpdateInfo | null {
  const version = trimmedString(update.version);
  if (!version) return null;
  return {
    currentVersion: trimmedString(update.currentVersion),
    version,
    notes: nonBlankString(update.body) ?? null,
    publishedAt: nonBlankString(update.date) ?? null,
  };
}

/** The snapshot after one progress notice of a download. */
export function applyProgress(snapshot: UpdateSnapshot, notice: UpdateProgressEvent): UpdateSnapshot {
  switch (notice.event) {
    case 'Started': {
      const length = Number(notice.data?.contentLength);
      const total = Number.isFinite(length) && length > 0 ? length : null;
      return {
        ...snapshot,
        phase: 'downloading',
        downloadedBytes: 0,
        totalBytes: total,
        progressPercent: total === null ? null : 0,
        errorMessage: null,
      };
    }
    case 'Progress': {
      const chunk = Number(notice.data?.chunkLength);
      const bytes = snapshot.downloadedBytes + (Number.isFinite(chunk) && chunk > 0 ? chunk : 0);
      const total = snapshot.totalBytes;
      return {
        ...snapshot,
        downloadedBytes: bytes,
        progressPercent: total ? Math.min(100, Math.round((bytes / total) * 100)) : snapshot.progressPercent,
      };
    }
    case 'Finished':
      return {
        ...snapshot,
        phase: 'installing',
        downloadedBytes: snapshot.totalBytes ?? snapshot.downloadedBytes,
        progressPercent: 100,
      };
    default:
      return snapshot;
  }
}

export function createUpdateController({
  loadAdapter,
  pollIntervalMs = DEFAULT_POLL_INTERVAL_MS,
}: UpdateControllerOptions): UpdateController {
  let snapshot: UpdateSnapshot = IDLE_SNAPSHOT;
  let kept: AvailableUpdate | null = null;
  let checking: Promise<void> | null = null;
  let installing: Promise<void> | null = null;
  let started = false;
  const changes = new Emitter<{ change: [] }>();

  const set = (next: UpdateSnapshot) => {
    snapshot = next;
    changes.emit('change');
  };

  const runCheck = async () => {
    set({ ...IDLE_SNAPSHOT, phase: 'checking' });
    try {
      const check = await loadAdapter();
      const update = check ? await check() : null;
      if (!update) return set(IDLE_SNAPSHOT);
      const info = readUpdateInfo(update);
      if (!info) {
        await update.close().catch(() => undefined);
        return set(IDLE_SNAPSHOT);
      }
      kept = update;
      set({ ...IDLE_SNAPSHOT, phase: 'available', info });
    } catch {
      set(IDLE_SNAPSHOT);
    }
  };

  const check = () => {
    if (checking) return checking;
    if (kept || installing || snapshot.phase === 'installing') return Promise.resolve();
    checking = runCheck().finally(() => {
      checking = null;
    });
    return checking;
  };

  const runInstall = async (update: AvailableUpdate) => {
    set({
      ...snapshot,
      phase: 'downloading',
      downloadedBytes: 0,
      totalBytes: null,
      progressPercent: null,
      errorMessage: null,
    });
    try {
      await update.downloadAndInstall((notice) => {
        if (snapshot.info) set(applyProgress(snapshot, notice));
      });
      set({ ...snapshot, phase: 'installing', progressPercent: 100, errorMessage: null });
    } catch {
      set({ ...snapshot, phase: 'error', errorMessage: UPDATE_TEXTS.installFailed });
    }
  };

  const install = () => {
    if (installing) return installing;
    if (!kept || !snapshot.info || snapshot.phase === 'installing') return Promise.resolve();
    installing = runInstall(kept).finally(() => {
      installing = null;
    });
    return installing;
  };

  return {
    getSnapshot: () => snapshot,
    subscribe: (listener) => changes.on('change', listener),
    check,
    install,
    start: () => {
      if (started) return;
      started = true;
      void check();
      if (pollIntervalMs > 0) setInterval(() => void check(), pollIntervalMs);
    },
  };
}
