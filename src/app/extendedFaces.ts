// The rest of the Inter typeface: the Latin and Cyrillic extensions and the italics. A face that is declared but not
// loaded costs the web view a look-up of its last-resort system font for every new font size and weight it lays out
// (see fonts.css), so these are not declared in a style sheet: the chat application loads them once its first frame
// is out and adds each to the page's fonts only when it is loaded. Until then italic text is slanted by the web view
// and characters of the extended ranges come from the system's fonts.
import cyrillicExtItalic from '@fontsource-variable/inter/files/inter-cyrillic-ext-wght-italic.woff2?url';
import cyrillicExt from '@fontsource-variable/inter/files/inter-cyrillic-ext-wght-normal.woff2?url';
import cyrillicItalic from '@fontsource-variable/inter/files/inter-cyrillic-wght-italic.woff2?url';
import latinExtItalic from '@fontsource-variable/inter/files/inter-latin-ext-wght-italic.woff2?url';
import latinExt from '@fontsource-variable/inter/files/inter-latin-ext-wght-normal.woff2?url';
import latinItalic from '@fontsource-variable/inter/files/inter-latin-wght-italic.woff2?url';

const LATIN =
  'U+0000-00FF, U+0131, U+0152-0153, U+02BB-02BC, U+02C6, U+02DA, U+02DC, U+0304, U+0308, U+0329, U+2000-206F, ' +
  'U+20AC, U+2122, U+2191, U+2193, U+2212, U+2215, U+FEFF, U+FFFD';
const LATIN_EXT =
  'U+0100-02BA, U+02BD-02C5, U+02C7-02CC, U+02CE-02D7, U+02DD-02FF, U+0304, U+0308, U+0329, U+1D00-1DBF, ' +
  'U+1E00-1E9F, U+1EF2-1EFF, U+2020, U+20A0-20AB, U+20AD-20C0, U+2113, U+2C60-2C7F, U+A720-A7FF';
const CYRILLIC = 'U+0301, U+0400-045F, U+0490-0491, U+04B0-04B1, U+2116';
const CYRILLIC_EXT = 'U+0460-052F, U+1C80-1C8A, U+20B4, U+2DE0-2DFF, U+A640-A69F, U+FE2E-FE2F';

export const EXTENDED_FACES: ReadonlyArray<{ url: string; style: 'normal' | 'italic'; unicodeRange: string }> = [
  { url: latinExt, style: 'normal', unicodeRange: LATIN_EXT },
  { url: cyrillicExt, style: 'normal', unicodeRange: CYRILLIC_EXT },
  { url: latinItalic, style: 'italic', unicodeRange: LATIN },
  { url: latinExtItalic, style: 'italic', unicodeRange: LATIN_EXT },
  { url: cyrillicItalic, style: 'italic', unicodeRange: CYRILLIC },
  { url: cyrillicExtItalic, style: 'italic', unicodeRange: CYRILLIC_EXT },
];

let added: Promise<void> | null = null;

/** Loads the faces (once per page) and adds each loaded one to the page's fonts; a face that fails stays out. */
export function addExtendedFaces(): Promise<void> {
  if (added) return added;
  if (typeof document === 'undefined' || !document.fonts || typeof FontFace !== 'function') {
    added = Promise.resolve();
    return added;
  }
  added = Promise.all(
    EXTENDED_FACES.map(async ({ url, style, unicodeRange }) => {
      try {
        const face = new FontFace('Inter', `url(${JSON.stringify(url)}) format('woff2')`, {
          style,
          weight: '100 900',
          display: 'swap',
          unicodeRange,
        });
        document.fonts.add(await face.load());
      } catch {
        /* a face that cannot be loaded leaves its text to the system's fonts */
      }
    }),
  ).then(() => undefined);
  return added;
}
