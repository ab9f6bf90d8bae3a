// Downloads through the host's download facility: the host saves the address into the downloads folder under the
// name and reports the download's start and end as "qz-chat-download" events. The web view saves nothing else.
import { invoke } from './core';

/** Starts the download; rejects with the host's error text when it cannot start. */
export async function startDownload(url: string, name: string): Promise<void> {
  await invoke('plugin:download|start', { url, name });
}
