// What the widget's error banner may show: the browser's own failure texts, HTML pages and our English machine
// texts go to the log, the user reads ours instead, naming the server's address when it is known.
import { isBrowserNetworkText, looksLikeHtml } from '../lib/failure';
import { AUTH_TEXTS } from './texts';

// Our own texts of a failed settings request (status, timeout, unreadable answer): for the log, not for the user.
const MACHINE_TEXTS = /^auth info http \d+$/i;

/** The origin (scheme, host, port) of the API address, or nothing when it is not an absolute address. */
export function serverAddressOfBase(base: string | null | undefined): string {
  try {
    const origin = new URL(String(base ?? '').trim()).origin;
    return origin && origin !== 'null' ? origin : '';
  } catch {
    return '';
  }
}

function ownText(text: string, address: string): string | null {
  if (isBrowserNetworkText(text) || text === AUTH_TEXTS.requestTimedOut) {
    return address ? AUTH_TEXTS.serverUnreachableAt.replace('{address}', address) : AUTH_TEXTS.serverUnreachable;
  }
  if (
    looksLikeHtml(text) ||
    MACHINE_TEXTS.test(text.trim()) ||
    text === AUTH_TEXTS.authInfoFailed ||
    text === AUTH_TEXTS.authInfoBadJson
  ) {
    return address ? AUTH_TEXTS.serverBadAnswerAt.replace('{address}', address) : AUTH_TEXTS.serverBadAnswer;
  }
  return null;
}

export function userFacingAuthError(text: string | null, base?: string | null): string | null {
  if (!text) return text;
  const own = ownText(text, serverAddressOfBase(base));
  if (!own) return text;
  console.warn(AUTH_TEXTS.errorLog, text);
  return own;
}
