// Names the page saves files under, cleaned by the rules the shell's drag-out names follow: a name from a server
// never carries a folder, a control character or a character Windows refuses.

const MAX_NAME_CHARS = 200;
const MAX_EXTENSION_CHARS = 24;

// Controls (C0, DEL, C1), bidirectional overrides and isolates (they would let a name show another extension than it
// has), and the characters Windows refuses in names, path separators among them.
// eslint-disable-next-line no-control-regex
const REFUSED = /[\u0000-\u001f\u007f-\u009f\u202a-\u202e\u2066-\u2069<>:"/\\|?*]/gu;
const DEVICE = /^(con|prn|aux|nul|conin\$|conout\$|com[1-9¹²³]|lpt[1-9¹²³])$/i;

/** The name cleaned for saving; the fallback when nothing usable is left. */
export function safeFileName(name: unknown, fallback: string): string {
  const given = (typeof name === 'string' ? name : '').normalize('NFC');
  // A name of nothing but refused characters, dots and spaces ("../") is no name.
  if (!given.replace(REFUSED, '').replace(/[\s.]/g, '')) return fallback;
  let text = given.replace(REFUSED, '_').replace(/^[\s.]+|[\s.]+$/g, '');
  const stemEnd = text.indexOf('.');
  if (DEVICE.test(stemEnd < 0 ? text : text.slice(0, stemEnd))) text = `_${text}`;
  const chars = Array.from(text);
  if (chars.length <= MAX_NAME_CHARS) return text;
  const dot = text.lastIndexOf('.');
  const extension = dot > 0 ? Array.from(text.slice(dot)).slice(0, MAX_EXTENSION_CHARS) : [];
  const stem = Array.from(dot > 0 ? text.slice(0, dot) : text).slice(0, MAX_NAME_CHARS - extension.length);
  return stem.join('') + extension.join('');
}
