// The page's side of rich links: backend resolution, opening through the shared safe-link check and the host's
// opener, downloads through the shell, and the tools actions run with.
import { postRichAction } from '../../../api/richActionApi';
import { resolveApiUrl } from '../../../api/runtimeAccess';
import { copyTextToClipboard, isNativeShell, saveDownloadedFile } from '../../../desktop/files';
import { openSafeLink, WEB_LINK_SCHEMES } from '../../../lib/safeLink';
import { qzLiteModal } from '../../../tolvane/ui';
import { backendBase } from '../messageText';
import type { ActionTools } from './actionModel';
import type { LinkTools } from './cardModel';
import { RICH_LINK_SCHEMES } from './safeUrl';
import { RICH_TEXTS as T } from './texts';

export function linkTools(): LinkTools {
  return { resolve: resolveApiUrl, backendBase: backendBase() };
}

/** Opens a checked rich address outside the page; false when it did not open. */
export function openRichLink(url: string): boolean {
  return openSafeLink(url, { schemes: RICH_LINK_SCHEMES }) === 'opened';
}

/** Saves a web address into the downloads through the shell; outside the shell it opens like a link. */
export async function downloadRichLink(url: string, name: string): Promise<boolean> {
  if (!/^https?:/i.test(url)) return false;
  if (!isNativeShell()) return openSafeLink(url, { schemes: WEB_LINK_SCHEMES }) === 'opened';
  try {
    await saveDownloadedFile(url, name || url.split('/').pop() || 'download');
    return true;
  } catch {
    return false;
  }
}

export function actionTools(): ActionTools {
  return {
    confirm: (question) => qzLiteModal.confirm({ title: question, successText: T.confirmYes, cancelText: T.confirmNo }),
    post: postRichAction,
    open: openRichLink,
    copy: copyTextToClipboard,
    resolve: resolveApiUrl,
    log: (message, code) => console.warn('[DE Zavu] rich action failed:', message, code),
  };
}
