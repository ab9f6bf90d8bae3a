// Opening a message document: the received-file cache first, then the shell's file action, or outside the shell
// a new window through the shared link check.
import {
  FILE_TEXTS,
  getDownloadedFileStore,
  isNativeShell,
  openLocalFile,
  runFileAction,
} from '../../../desktop/files';
import type { FileContext } from '../../../desktop/files';
import { isSha256, lanCacheLookup } from '../../../desktop/lan';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { resolveApiUrl } from '../../../platform/runtime/chatRuntime';
import { toast } from '../../../tolvane/ui/toast';
import { loadableUrl, type AttachmentFile } from './fileModel';

/** A copy received over the LAN that opened here; it is remembered as saved on this device. */
async function openCachedCopy(file: AttachmentFile): Promise<boolean> {
  if (!isSha256(file.sha256)) return false;
  const path = await lanCacheLookup(file.sha256, file.size ?? 0);
  if (!path || !(await openLocalFile(path))) return false;
  const store = getDownloadedFileStore(file.record);
  try {
    store?.registry.remember(store.key, path);
  } catch {
    // Opened is what the user asked for; remembering is a bonus.
  }
  return true;
}

export async function openDocument(file: AttachmentFile, context: FileContext): Promise<void> {
  if (await openCachedCopy(file)) return;
  if (isNativeShell()) {
    await runFileAction('open', file.record, context);
    return;
  }
  const href = loadableUrl(file.url, resolveApiUrl);
  if (!href || openSafeLink(href, { schemes: WEB_LINK_SCHEMES }) !== 'opened') toast.error(FILE_TEXTS.openFailed);
}
