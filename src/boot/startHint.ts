// What the entry page's first paint may show. The page carries the first-run profile screen prerendered (for a user
// without servers); a user who has servers would see it flash before their own screen, so the first-paint script
// hides it when the last start's record listed a server, and the boot reveals the root once it renders.
import { localStore } from '../lib/storage';
import type { ProfileRecord } from '../platform/bridge/records';
import { STORAGE_KEYS } from '../platform/texts';

export const PRERENDER_ATTRIBUTE = 'data-dezavu-prerender';
/** On the document element once the profile screen answers the user (tests wait for it): hydrated or rendered. */
export const INTERACTIVE_ATTRIBUTE = 'data-dezavu-interactive';
/** On the first-paint script's tag: the entry script it starts (scripts/prerender.mjs writes it). */
export const ENTRY_ATTRIBUTE = 'data-entry';
/** On the same tag: the chat application's chunks and style sheets, for a start that opens it. */
export const PRELOAD_ATTRIBUTE = 'data-preload';
/** Marks the prerendered screen's outermost element (scripts/prerender.mjs checks that the build rendered it). */
export const PRERENDERED_SCREEN_SELECTOR = '[data-qzchat-target="desktop-profile-bootstrap"]';

export function hasServersHint(): boolean {
  return localStore.get(STORAGE_KEYS.hasServers) === '1';
}

export function rememberServers(record: Pick<ProfileRecord, 'profiles'>): void {
  if (record.profiles.length > 0) {
    if (!hasServersHint()) localStore.set(STORAGE_KEYS.hasServers, '1');
  } else {
    localStore.remove(STORAGE_KEYS.hasServers);
  }
}

export function hidePrerenderedScreen(): void {
  document.documentElement.setAttribute(PRERENDER_ATTRIBUTE, 'hidden');
}

export function revealRoot(): void {
  document.documentElement.removeAttribute(PRERENDER_ATTRIBUTE);
}

export function markInteractive(): void {
  document.documentElement.setAttribute(INTERACTIVE_ATTRIBUTE, '');
}
