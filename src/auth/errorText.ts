// What the widget's error banner may show: the browser's own failure texts and HTML pages go to the log, the
// user reads ours instead.
import { isBrowserNetworkText, looksLikeHtml } from '../lib/failure';
import { AUTH_TEXTS } from './texts';

export function userFacingAuthError(text: string | null): string | null {
  if (!text) return text;
  const own = isBrowserNetworkText(text)
    ? AUTH_TEXTS.serverUnreachable
    : looksLikeHtml(text)
      ? AUTH_TEXTS.serverBadAnswer
      : null;
  if (!own) return text;
  console.warn(AUTH_TEXTS.errorLog, text);
  return own;
}
