// Self-update through the host: check the configured feed, then download and install a verified release.
import { invoke } from './core';
import { listen } from './event';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

let nextChannel = 1;

export class Update {
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;
  readonly rawJson: unknown;
  private readonly rid: number;

  constructor(metadata: UpdateMetadata) {
    this.rid = metadata.rid;
    this.currentVersion = metadata.currentVersion;
    this.version = metadata.version;
    this.date = metadata.date;
    this.body = metadata.body;
    this.rawJson = metadata.rawJson;
  }

  private async withProgress(op: string, onEvent?: (event: DownloadEvent) => void): Promise<void> {
    const channel = `dezavu://updater/${Date.now().toString(36)}-${nextChannel++}`;
    const unlisten = onEvent ? await listen<DownloadEvent>(channel, (e) => onEvent(e.payload)) : null;
    try {
      await invoke(op, { rid: this.rid, onEvent: onEvent ? channel : '' });
    } finally {
      unlisten?.();
    }
  }

  download(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    return this.withProgress('plugin:updater|download', onEvent);
  }

  async install(): Promise<void> {
    await invoke('plugin:updater|install', { rid: this.rid });
  }

  /** The program restarts into the new version after a successful install. */
  downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    return this.withProgress('plugin:updater|download_and_install', onEvent);
  }

  /** Releases the update handle. */
  async close(): Promise<void> {
    await invoke('plugin:resources|close', { rid: this.rid });
  }
}

/** Null when the feed offers nothing newer than the running version. */
export async function check(): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>('plugin:updater|check', {});
  return metadata ? new Update(metadata) : null;
}
