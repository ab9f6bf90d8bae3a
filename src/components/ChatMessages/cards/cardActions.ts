// The cards' actions: links leave through the shared safe-link check and the host's opener, copies go to the
// clipboard with a toast.
import { copyTextToClipboard } from '../../../desktop/files/actions';
import { openSafeLink } from '../../../lib/safeLink';
import { toast } from '../../../tolvane/ui/toast';
import { ENTITY_TEXTS } from './texts';

const CARD_LINK_SCHEMES: readonly string[] = ['http:', 'https:', 'mailto:', 'tel:'];

export function openCardLink(href: string): void {
  if (openSafeLink(href, { schemes: CARD_LINK_SCHEMES }) !== 'opened') toast.error(ENTITY_TEXTS.linkBlocked);
}

function clipboardAvailable(): boolean {
  if (typeof navigator !== 'undefined' && typeof navigator.clipboard?.writeText === 'function') return true;
  return typeof document !== 'undefined' && typeof document.execCommand === 'function';
}

export async function copyWithToast(text: string, label: string): Promise<void> {
  if (!clipboardAvailable()) {
    toast.error(ENTITY_TEXTS.copyUnavailable);
    return;
  }
  if (await copyTextToClipboard(text)) toast.success(ENTITY_TEXTS.copied(label));
  else toast.error(ENTITY_TEXTS.copyFailed);
}
