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

/**
 * Opens a safe link in a new browsing context without an opener: a blank window is opened, its opener cut and then
 * sent to the link. A window that cannot be opened or navigated is closed again and answers "blocked".
 */
export function openSafeLink(value: unknown, options: SafeLinkOptions = {}): SafeLinkOutcome {
  const href = safeExternalUrl(value, options);
  if (!href) return 'invalid';
  let opened: Window | null = null;
  try {
    opened = window.open('', '_blank');
    if (!opened) return 'blocked';
    opened.opener = null;
    opened.location.href = href;
    return 'opened';
  } catch {
    try {
      opened?.close();
    } catch {
      /* already gone */
    }
    return 'blocked';
  }
}
