// Links and images of rich bodies. A link is kept only as an http(s), mailto or tel address with a host name and
// no credentials, or as a path on the backend ("/…", resolved against the backend, never against the page);
// "//host" and "/\host" are other hosts, not paths. The result still goes through the shared safe-link check
// when it is opened. Images load only from the backend's origin.
import { safeExternalUrl } from '../../../lib/safeLink';

export const RICH_LINK_SCHEMES: readonly string[] = ['http:', 'https:', 'mailto:', 'tel:'];
const WEB_SCHEMES: readonly string[] = ['http:', 'https:'];

// eslint-disable-next-line no-control-regex
const CONTROL = /[\u0000-\u001f\u007f]/;
const BAD_SCHEME = /^(?:javascript|data|vbscript|file):/i;
const GOOD_SCHEME = /^(?:https?|mailto|tel):/i;
const OTHER_HOST = /^[\\/][\\/]/;

/** Makes a root-relative path absolute on the backend; anything else comes back as it was. */
export type ResolveBackend = (path: string) => string;

function absoluteWeb(text: string, base?: string): string {
  let url: URL;
  try {
    url = base ? new URL(text, base) : new URL(text);
  } catch {
    return '';
  }
  if (!RICH_LINK_SCHEMES.includes(url.protocol)) return '';
  if (WEB_SCHEMES.includes(url.protocol) && (!url.hostname || url.username || url.password)) return '';
  return safeExternalUrl(url.href, { schemes: RICH_LINK_SCHEMES }) ?? '';
}

/** The address a rich link may open, or '' when it may not. */
export function richSafeUrl(value: unknown, resolve: ResolveBackend): string {
  if (typeof value !== 'string') return '';
  const text = value.trim();
  if (!text || CONTROL.test(text) || BAD_SCHEME.test(text)) return '';
  if (text.startsWith('/') || text.startsWith('\\')) {
    if (OTHER_HOST.test(text) || text.startsWith('\\')) return '';
    const resolved = resolve(text);
    // Without a backend base the path would land on the page's own origin: nothing to open.
    return /^https?:\/\//i.test(resolved) ? absoluteWeb(resolved) : '';
  }
  if (!GOOD_SCHEME.test(text)) return '';
  return absoluteWeb(text);
}

/** The first candidate that gives a safe address. */
export function firstSafeUrl(values: readonly unknown[], resolve: ResolveBackend): string {
  for (const value of values) {
    const url = richSafeUrl(value, resolve);
    if (url) return url;
  }
  return '';
}

/** An image address on the backend's origin (relative paths resolved against it), else ''. */
export function richImageUrl(value: unknown, resolve: ResolveBackend, backendBase: string): string {
  const url = richSafeUrl(value, resolve);
  if (!url || !backendBase) return '';
  try {
    const address = new URL(url);
    return WEB_SCHEMES.includes(address.protocol) && address.origin === new URL(backendBase).origin ? address.href : '';
  } catch {
    return '';
  }
}
