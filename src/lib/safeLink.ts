// The one check every link and window the page opens goes through: a link is opened only when it parses as an
// absolute address with an allowed scheme, so `javascript:`, `data:`, `file:` and the like never reach a window.

/** Schemes a link may use unless the caller narrows them. */
export const SAFE_LINK_SCHEMES: readonly string[] = ['http:', 'https:', 'mailto:', 'tel:', 'tg:'];
export const WEB_LINK_SCHEMES: readonly string[] = ['http:', 'https:'];

export interface SafeLinkOptions {
  /** Address relative links resolve against; the page address by default. */
  base?: string;
  /** Allowed schemes (lower case, with the colon); `SAFE_LINK_SCHEMES` by default. */
  schemes?: readonly string[];
}

function pageAddress(): string | undefined {
  try {
    return typeof window === 'undefined' ? undefined : window.location.href;
  } catch {
    return undefined;
  }
}

/** The resolved address when the link is safe to open, else null. */
export function safeExternalUrl(value: unknown, options: SafeLinkOptions = {}): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!text) return null;
  let url: URL;
  try {
    // The parser drops tabs and line breaks inside the scheme ("java\tscript:"), so the scheme is checked after it.
    url = new URL(text, options.base ?? pageAddress());
  } catch {
    return null;
  }
  const schemes = options.schemes ?? SAFE_LINK_SCHEMES;
  return schemes.includes(url.protocol.toLowerCase()) ? url.href : null;
}

export function isSafeExternalUrl(value: unknown, options: SafeLinkOptions = {}): boolean {
  return safeExternalUrl(value, options) !== null;
}

export type SafeLinkOutcome = 'opened' | 'invalid' | 'blocked';

/** Hands a checked address to what opens it outside the page; answers false when it could not. */
export type ExternalOpener = (href: string) => boolean;

// Outside the desktop shell: a new browsing context straight at the address, with neither opener nor referrer.
// Such a window answers null whether or not it opened, so only a refusal that throws counts as blocked.
function openInNewWindow(href: string): boolean {
  window.open(href, '_blank', 'noopener,noreferrer');
  return true;
}

let externalOpener: ExternalOpener = openInNewWindow;

/** The desktop shell puts its own opener here (platform/host/opener); null restores the new-window one. */
export function setExternalOpener(opener: ExternalOpener | null): void {
  externalOpener = opener ?? openInNewWindow;
}

/**
 * Opens a safe link outside the page with its checked address: the page itself never navigates, and no window is
 * ever opened blank and sent somewhere afterwards. "blocked" when the opener refused or failed.
 */
export function openSafeLink(value: unknown, options: SafeLinkOptions = {}): SafeLinkOutcome {
  const href = safeExternalUrl(value, options);
  if (!href) return 'invalid';
  try {
    return externalOpener(href) ? 'opened' : 'blocked';
  } catch {
    return 'blocked';
  }
}
