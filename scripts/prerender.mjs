// After `vite build`: puts the first-run profile screen, rendered with react-dom/server, into the root of
// dist-desktop/index-desktop.html, and adds the first-paint script (src/boot/firstPaint.ts, a classic script that
// runs before the page is painted: the stored theme, and the start hint that hides the prerendered screen from a
// user who has servers). The page's script hydrates the screen (src/boot/bootPage.tsx).
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import react from '@vitejs/plugin-react';
import { build } from 'vite';

// React's production server build: the development one warns about layout effects, which run on the client.
process.env.NODE_ENV = 'production';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..');
const DIST = join(ROOT, 'dist-desktop');
const PAGE = join(DIST, 'index-desktop.html');
export const FIRST_PAINT_FILE = 'first-paint.js';
const ROOT_ELEMENT = '<div id="DeZavuRoot"></div>';

// The same silence as the app's build: "use client" marks mean nothing in these bundles.
function onwarn(warning, report) {
  if (warning.code === 'MODULE_LEVEL_DIRECTIVE' && warning.message.includes('"use client"')) return;
  report(warning);
}

/**
 * The files the entry script's lazily loaded modules need (the chat application's chunks and style sheets): the
 * list the bundler writes into the entry script for its module preloads.
 */
function applicationFiles(entryScript) {
  const list = /__vite__mapDeps=\(i,m=__vite__mapDeps,d=\(m\.f\|\|\(m\.f=(\[[^\]]*\])\)\)\)/.exec(entryScript);
  if (!list) throw new Error("prerender: the entry script's list of module dependencies is missing");
  const files = JSON.parse(list[1]);
  if (!files.every((file) => /^\.\/(chunks|assets)\/[\w.-]+\.(js|css)$/.test(file))) {
    throw new Error(`prerender: unexpected module dependencies ${files.join(' ')}`);
  }
  return files;
}

async function renderScreen() {
  // Inside the clone, so that the bundle's imports of the web packages resolve.
  const outDir = join(ROOT, process.env.BUILD_DIR || 'build', 'prerender');
  try {
    await build({
      configFile: false,
      root: ROOT,
      logLevel: 'warn',
      plugins: [react()],
      build: {
        ssr: 'src/boot/prerender.tsx',
        outDir,
        emptyOutDir: true,
        rollupOptions: { output: { entryFileNames: 'prerender.mjs' }, onwarn },
      },
    });
    const { renderFirstRunScreen } = await import(pathToFileURL(join(outDir, 'prerender.mjs')).href);
    return renderFirstRunScreen();
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

async function buildFirstPaintScript() {
  await build({
    configFile: false,
    root: ROOT,
    logLevel: 'warn',
    publicDir: false,
    build: {
      outDir: DIST,
      emptyOutDir: false,
      minify: true,
      lib: {
        entry: 'src/boot/firstPaint.ts',
        formats: ['iife'],
        name: 'dezavuFirstPaint',
        fileName: () => FIRST_PAINT_FILE,
      },
    },
  });
}

const page = readFileSync(PAGE, 'utf8');
if (!page.includes(ROOT_ELEMENT)) throw new Error(`prerender: ${ROOT_ELEMENT} is missing from ${PAGE}`);
const [screen] = await Promise.all([renderScreen(), buildFirstPaintScript()]);
if (!screen.includes('data-qzchat-target="desktop-profile-bootstrap"')) {
  throw new Error('prerender: the rendered screen is not the profile screen');
}
// The first-paint script takes the entry script's place, before the stylesheet: it runs before anything is painted
// and starts the entry script itself.
const entryTag = /<script type="module" crossorigin src="([^"]+)"><\/script>/.exec(page);
if (!entryTag) throw new Error(`prerender: the entry script's tag is missing from ${PAGE}`);
const preloads = applicationFiles(readFileSync(join(DIST, entryTag[1]), 'utf8'));
const withScript = page.replace(
  entryTag[0],
  `<script src="./${FIRST_PAINT_FILE}" data-entry="${entryTag[1]}" data-preload="${preloads.join(' ')}"></script>`,
);
writeFileSync(PAGE, withScript.replace(ROOT_ELEMENT, `<div id="DeZavuRoot">${screen}</div>`));
console.log(`prerender: the first-run profile screen (${screen.length} characters) and ${FIRST_PAINT_FILE}`);
