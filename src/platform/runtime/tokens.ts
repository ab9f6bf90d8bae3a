// Token forms. The authorization prefix is the same constant the shell checks in its session store.

export const AUTHORIZATION_TOKEN_PREFIX = 'dzat_';
const SESSION_TAG = 'DZW';
const SESSION_FORM = /^[A-Za-z0-9,_-]{16,128}$/;
const ALPHABET = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';

/** Trimmed text; empty, "null" and "undefined" count as none. */
export function normalizeOptionalText(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!text || text === 'null' || text === 'undefined') return null;
  return text;
}

export function hasAuthorizationPrefix(token: unknown): token is string {
  return typeof token === 'string' && token.startsWith(AUTHORIZATION_TOKEN_PREFIX);
}

export function normalizeSessionToken(value: unknown): string | null {
  const text = normalizeOptionalText(value);
  return text && SESSION_FORM.test(text) ? text : null;
}

/** Random bytes from the platform's cryptographic source; there is deliberately no weaker fallback. */
export function randomBytes(count: number): Uint8Array {
  const bytes = new Uint8Array(count);
  globalThis.crypto.getRandomValues(bytes);
  return bytes;
}

export function generateSessionToken(): string {
  const random = Array.from(randomBytes(32), (byte) => ALPHABET[byte % ALPHABET.length]).join('');
  return `${SESSION_TAG}${Date.now().toString(36)}${random}`.slice(0, 64);
}
