// Opening, copying and measuring for object views. The page itself never navigates: an in-app route ("#/…")
// changes the route in place, anything else goes through the checks below, the shared safe-link check and the host's opener.
import { getChatRuntime, resolveApiUrl } from '../../api/runtimeAccess';
import { copyTextToClipboard } from '../../desktop/files';
import { buildRouteHash, parseChatRoute } from '../../routes/chatRoutes';
import { openSafeLink, safeExternalUrl } from '../../lib/safeLink';

const LINK_SCHEMES: readonly string[] = ['http:', 'https:', 'mailto:', 'tel:'];
// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f]/;

/**
 * An address kept only as http(s) with a host and no credentials, mailto or tel, or a path on the backend ("/…",
 * resolved against it, never against the page); "//host" and "/\\host" name other hosts and are refused.
 */
function safeObjectUrl(text: string): string {
  if (!text || CONTROL.test(text) || text.startsWith('\\')) return '';
  let address = text;
  if (text.startsWith('/')) {
    if (text.startsWith('//') || text.startsWith('/\\')) return '';
    address = resolveApiUrl(text);
    if (!/^https?:\/\//i.test(address)) return '';
  }
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return '';
  }
  if (!LINK_SCHEMES.includes(url.protocol)) return '';
  if (url.protocol.startsWith('http') && (!url.hostname || url.username || url.password)) return '';
  return safeExternalUrl(url.href, { schemes: LINK_SCHEMES }) ?? '';
}

function backendOrigin(): string {
  try {
    return new URL(getChatRuntime().apiBaseUrl).origin;
  } catch {
    return '';
  }
}

/** The address an object view may open, or '' (in-app routes come back as their hash). */
export function objectLinkOf(value: unknown): string {
  const text = typeof value === 'string' ? value.trim() : '';
  if (text.startsWith('#/')) return buildRouteHash(parseChatRoute(text));
  return safeObjectUrl(text);
}

/** Opens an object's address; false when there is nothing that may be opened. */
export function openObjectLink(value: unknown): boolean {
  const url = objectLinkOf(value);
  if (!url) return false;
  if (url.startsWith('#/')) {
    window.location.hash = url;
    return true;
  }
  return openSafeLink(url, { schemes: LINK_SCHEMES }) === 'opened';
}

/** An image address on the backend's origin, else ''. */
export function objectImageOf(value: string): string {
  const url = safeObjectUrl(value.trim());
  const origin = backendOrigin();
  if (!url || !origin) return '';
  const address = new URL(url);
  return address.protocol.startsWith('http') && address.origin === origin ? address.href : '';
}

export async function copyObjectText(text: string): Promise<boolean> {
  try {
    return await copyTextToClipboard(text);
  } catch {
    return false;
  }
}

/** Calls back with the element's width now and on every resize; answers the function that stops. */
export function observeObjectWidth(element: Element, callback: (width: number) => void): () => void {
  callback(element.getBoundingClientRect().width);
  if (typeof ResizeObserver === 'undefined') return () => undefined;
  const observer = new ResizeObserver((entries) => {
    for (const entry of entries) callback(entry.contentRect.width);
  });
  observer.observe(element);
  return () => observer.disconnect();
}
