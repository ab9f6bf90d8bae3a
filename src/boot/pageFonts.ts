// The page's typeface is fetched while the boot waits for the shell, so that the first screen is laid out and painted
// with it at once: no second layout when it arrives, and no search through the system's fonts for the fallback
// families of the font tokens.
export const SAMPLE_TEXT = 'Aa Яя';
export const FONT = '1em Inter';
export const PAGE_FONTS_WAIT_MS = 300;

/** Resolves once the upright Latin and Cyrillic faces are loaded, failed, or the wait is over; never rejects. */
export function loadPageFonts(waitMs = PAGE_FONTS_WAIT_MS): Promise<void> {
  const fonts = typeof document !== 'undefined' ? document.fonts : undefined;
  if (!fonts || typeof fonts.load !== 'function') return Promise.resolve();
  let loading: Promise<void>;
  try {
    loading = fonts.load(FONT, SAMPLE_TEXT).then(
      () => undefined,
      () => undefined,
    );
  } catch {
    return Promise.resolve();
  }
  return Promise.race([loading, new Promise<void>((resolve) => setTimeout(resolve, waitMs))]);
}
