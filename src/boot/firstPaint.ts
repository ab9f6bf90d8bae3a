// The entry page's first script, a classic one that runs before anything is painted (scripts/prerender.mjs adds it
// to the built page in place of the entry script's tag): it applies the stored theme and starts the entry script.
// A user without servers gets the prerendered first-run screen painted first, and the entry script (its evaluation
// holds the page for a while) once that frame is out; a user who has servers never sees the prerendered screen:
// it stays hidden and the entry script starts at once.
import { SCREEN_VISIBLE_MARK } from '../desktop/profiles/screenMark';
import { applyStoredThemeMode } from '../tolvane/ui/theme/appearance';
import { FONT, PAGE_FONTS_WAIT_MS, SAMPLE_TEXT } from './pageFonts';
import {
  ENTRY_ATTRIBUTE,
  hasServersHint,
  hidePrerenderedScreen,
  PRELOAD_ATTRIBUTE,
  PRERENDERED_SCREEN_SELECTOR,
} from './startHint';

/** A page that paints nothing for this long (hidden at start, say) starts its entry script anyway. */
const ENTRY_WAIT_MS = 500;

const ownTag = document.currentScript;
const entry = ownTag?.getAttribute(ENTRY_ATTRIBUTE) ?? null;
const applicationFiles = (ownTag?.getAttribute(PRELOAD_ATTRIBUTE) ?? '').split(' ').filter(Boolean);
let entryStarted = false;

function startEntry(): void {
  if (entryStarted || !entry) return;
  entryStarted = true;
  const script = document.createElement('script');
  script.type = 'module';
  script.crossOrigin = '';
  script.src = entry;
  document.head.append(script);
}

/**
 * A user who has servers opens the chat application next: its chunks and style sheets are fetched while the entry
 * script runs, instead of after it (the module loader finds them in the page's cache then).
 */
function preloadApplication(): void {
  for (const file of applicationFiles) {
    const link = document.createElement('link');
    if (file.endsWith('.css')) {
      link.rel = 'preload';
      link.as = 'style';
    } else {
      link.rel = 'modulepreload';
    }
    link.crossOrigin = '';
    link.href = file;
    document.head.append(link);
  }
}

function stylesheetsLoaded(): boolean {
  return [...document.querySelectorAll<HTMLLinkElement>('link[rel="stylesheet"]')].every((link) => link.sheet);
}

function facesLoaded(since: number): boolean {
  try {
    return document.fonts.check(FONT, SAMPLE_TEXT) || performance.now() - since >= PAGE_FONTS_WAIT_MS;
  } catch {
    return true;
  }
}

function markVisible(): void {
  if (!performance.getEntriesByName(SCREEN_VISIBLE_MARK).length) performance.mark(SCREEN_VISIBLE_MARK);
}

/**
 * A frame callback runs before its frame's layout and paint: once the screen, its styles and its typeface are in,
 * that frame shows the screen, and a task queued from there runs once the frame is out.
 */
function afterScreenPainted(then: () => void): void {
  const since = performance.now();
  const step = () => {
    const ready = document.querySelector(PRERENDERED_SCREEN_SELECTOR) && stylesheetsLoaded() && facesLoaded(since);
    if (ready) setTimeout(then, 0);
    else requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

applyStoredThemeMode();
if (hasServersHint() || typeof requestAnimationFrame !== 'function' || document.visibilityState === 'hidden') {
  startEntry();
  if (hasServersHint()) {
    hidePrerenderedScreen();
    preloadApplication();
  }
} else {
  afterScreenPainted(() => {
    markVisible();
    startEntry();
  });
  setTimeout(startEntry, ENTRY_WAIT_MS);
}
