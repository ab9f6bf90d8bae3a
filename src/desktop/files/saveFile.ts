// Saving a file the page holds (a blob): in the desktop shell through the shell's download, which reports it with
// its own notice; in a browser through a download link. The name is cleaned before either road sees it.
import { saveDownloadedFile } from './actions';
import { safeFileName } from './fileNames';
import { isNativeShell } from './native';
import { FILE_TEXTS } from './texts';

export const OBJECT_URL_LIFETIME_MS = 10_000;

export type SaveRoad = 'desktop' | 'browser';

function clickDownloadLink(url: string, name: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
  }
}

/**
 * The web view hands an object URL to its network side asynchronously, and the shell's download asks that side
 * directly, so a large blob could still be missing there. A read of the address through the page's own loads, which
 * queue behind the hand-over, makes sure it has arrived.
 */
async function settleObjectUrl(url: string): Promise<void> {
  try {
    const response = await fetch(url);
    await response.body?.cancel();
  } catch {
    throw new Error(FILE_TEXTS.startFailed);
  }
}

/** Saves the blob under the cleaned name (the fallback when the name is unusable); answers the road it took. */
export async function saveBlobFile(blob: Blob, name: string, fallbackName: string): Promise<SaveRoad> {
  const fileName = safeFileName(name, fallbackName);
  const url = URL.createObjectURL(blob);
  const release = () => setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
  if (!isNativeShell()) {
    try {
      clickDownloadLink(url, fileName);
    } finally {
      release();
    }
    return 'browser';
  }
  try {
    await settleObjectUrl(url);
    await saveDownloadedFile(url, fileName);
  } finally {
    release();
  }
  return 'desktop';
}
