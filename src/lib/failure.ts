// Text of a failure for logs and error boxes; never carries request payloads. The browser's own failure texts
// and HTML pages are for the log only: `isNetworkFailure` and `looksLikeHtml` tell callers to show their own text.

/**
 * A text is itself and an error its message; anything else its `String()`. With a fallback, the fallback stands
 * for a blank text or message and for anything that is neither a text nor an error.
 */
export function failureText(error: unknown, fallback?: string): string {
  if (fallback !== undefined) {
    if (typeof error === 'string' && error) return error;
    if (error instanceof Error && error.message) return error.message;
    return fallback;
  }
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

// What the engines say when a request never reached a server (WebKit, Chromium, Firefox).
const BROWSER_NETWORK_TEXTS =
  /^(type ?error: )?(load failed|failed to fetch|networkerror when attempting to fetch resource\.?|network request failed|the network connection was lost\.?|could not connect to the server\.?|the internet connection appears to be offline\.?|a server with the specified hostname could not be found\.?)$/i;

export function isBrowserNetworkText(text: string): boolean {
  return BROWSER_NETWORK_TEXTS.test(text.trim());
}

/** A failed request that never reached a server: fetch's TypeError or one of the engines' texts. */
export function isNetworkFailure(error: unknown): boolean {
  if (error instanceof Error && error.name === 'AbortError') return false;
  if (error instanceof TypeError) return true;
  return isBrowserNetworkText(failureText(error));
}

export function looksLikeHtml(text: string): boolean {
  return /<\s*(!doctype\s+html|html|head|body|title)[\s>]/i.test(text);
}
