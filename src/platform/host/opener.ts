// Addresses the page opens outside itself: the desktop host hands them to the system's browser, mail client or
// dialler. No second web view and no popup blocker stand in between, so a link opened after an answer from the
// server (a bot's callback link) goes out like one the user clicked.
import { setExternalOpener } from '../../lib/safeLink';
import { invoke, isDesktopHost } from './core';

export const OPENER_LOG = 'DE Zavu: the desktop could not open the link:';

/** Asks the host to open a web, mail or telephone address; rejects with the host's error text. */
export function openExternalUrl(url: string): Promise<void> {
  return invoke<void>('plugin:opener|open_url', { url });
}

/** In the desktop shell, every link the page opens through the safe-link check goes to the host's opener. */
export function installHostOpener(): void {
  if (!isDesktopHost()) return;
  setExternalOpener((href) => {
    openExternalUrl(href).catch((error: unknown) => console.error(OPENER_LOG, error));
    return true;
  });
}
