// The one check every link and window the page opens goes through: only web, mail, telephone and the listed
// messenger schemes; anything else (javascript:, data:, file:, custom handlers) is refused.
const SAFE_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:', 'tg:', 'max:', 'viber:', 'whatsapp:']);

export function safeLinkUrl(value: unknown): string | null {
  if (typeof value !== 'string') return null;
  const text = value.trim();
  if (!text) return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  return SAFE_SCHEMES.has(url.protocol.toLowerCase()) ? url.toString() : null;
}

export function isSafeLink(value: unknown): boolean {
  return safeLinkUrl(value) !== null;
}

/** Opens a checked link in a new window without an opener; answers false when the link was refused. */
export function openSafeLink(value: unknown): boolean {
  const url = safeLinkUrl(value);
  if (!url) return false;
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
  } catch {
    return false;
  }
  return true;
}
