// The entry page's first script, a classic one that runs before anything is painted (scripts/prerender.mjs adds it
// to the built page in place of the entry script's tag): it applies the stored theme and starts the entry script.
// A user without servers gets the prerendered first-run screen painted first, and the entry script (its evaluation
// holds the page for a while) once that frame is out; a user who has servers never sees the prerendered screen:
// it stays hidden. A returning user's start asks the shell for its record at once: when the record allows the
// profile's stored start paint (src/components/StartPaint), that paint goes out first and the entry script follows
// the frame; otherwise the entry script starts as soon as the record (or the wait for it) is over.
import { revealStartPaint, showStartPaint, startPaintShown, START_LIST_MARK } from '../components/StartPaint/handOver';
import { startPaintFor, type PaintNode } from '../store/startPaintRecord';
import { shareEarlyBootstrap } from '../platform/bridge/earlyBootstrap';
import { isProfileManagerRequested } from '../desktop/profiles/flag';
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
/** The start paint waits this long for the shell's record; later, the entry script starts without it. */
const RECORD_WAIT_MS = 300;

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
const styleLinks: HTMLLinkElement[] = [];

function preloadApplication(): void {
  for (const file of applicationFiles) {
    const link = document.createElement('link');
    if (file.endsWith('.css')) {
      link.rel = 'preload';
      link.as = 'style';
      styleLinks.push(link);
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

function markOnce(name: string): void {
  if (!performance.getEntriesByName(name).length) performance.mark(name);
}

function markVisible(): void {
  markOnce(SCREEN_VISIBLE_MARK);
}

function afterBody(then: () => void): void {
  if (document.body) then();
  else document.addEventListener('DOMContentLoaded', then, { once: true });
}

/**
 * The stored list goes out with the first frame that has the application's style sheets and the typeface (hidden
 * until then), and the entry script starts after that frame; when they take longer, the entry script starts
 * anyway and the list still goes out once they are in, unless the application's render took over meanwhile.
 */
function paintStored(tree: PaintNode): void {
  if (!showStartPaint(tree)) {
    startEntry();
    return;
  }
  const since = performance.now();
  // Also when no frame comes (a window hidden since).
  setTimeout(startEntry, ENTRY_WAIT_MS);
  const step = () => {
    if (!startPaintShown()) return;
    if (stylesheetsLoaded() && facesLoaded(since)) {
      revealStartPaint();
      setTimeout(() => {
        markOnce(START_LIST_MARK);
        startEntry();
      }, 0);
      return;
    }
    requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
}

/**
 * Asks the shell for its record (the boot takes the answer) and paints the stored list when the record allows it.
 * The entry script starts once that frame is out, when there is nothing to paint, or when the record is late; a
 * late record is still painted if it comes before the application's render.
 */
function startReturning(ipc: NonNullable<Window['__DEZAVU_IPC__']>): void {
  // The chat application's own style sheets, applied while the record is on its way instead of when the chunks load
  // (the module loader finds them): the stored list needs them.
  for (const link of styleLinks) link.rel = 'stylesheet';
  const answer = ipc.invoke('qz_desktop_bootstrap', {});
  shareEarlyBootstrap(answer);
  let answered = false;
  const decide = (record: unknown) => {
    answered = true;
    const tree = record ? startPaintFor(record) : null;
    if (tree) afterBody(() => paintStored(tree));
    else startEntry();
  };
  answer.then(decide, () => decide(null));
  setTimeout(() => {
    if (!answered) startEntry();
  }, RECORD_WAIT_MS);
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
const ipc = window.__DEZAVU_IPC__;
const shown = document.visibilityState !== 'hidden';
if (hasServersHint() && ipc && shown && typeof requestAnimationFrame === 'function' && !isProfileManagerRequested()) {
  hidePrerenderedScreen();
  preloadApplication();
  startReturning(ipc);
} else if (hasServersHint() || typeof requestAnimationFrame !== 'function' || !shown) {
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
