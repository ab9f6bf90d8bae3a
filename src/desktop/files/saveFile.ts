// Saving a file the page holds (a blob): in the desktop shell through the shell's download, which reports it with
// its own notice; in a browser through a download link. The name is cleaned before either road sees it.
import { saveDownloadedFile } from './actions';
import { safeFileName } from './fileNames';
import { isNativeShell } from './native';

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
    await saveDownloadedFile(url, fileName);
  } finally {
    release();
  }
  return 'desktop';
}
