// Builds a test page (an HTML entry under e2e/pages or bench/) with the real web modules into a temporary folder,
// for browser tests and benchmarks that drive the store and the realtime layer without the whole application.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// A bundled library's module-level "use client" marks a React server-components boundary, which means nothing in a
// page bundle: it is dropped without a word, as the app's own build (the React plugin) does. Other warnings stay.
function onwarn(warning, report) {
  if (warning.code === 'MODULE_LEVEL_DIRECTIVE' && warning.message.includes('"use client"')) return;
  report(warning);
}

/** Answers the folder to serve and the page's path in it; `remove` deletes the folder. */
export async function buildTestPage(htmlPath, { logLevel = 'warn' } = {}) {
  const outDir = mkdtempSync(join(tmpdir(), 'dezavu-page-'));
  await build({
    configFile: false,
    root: ROOT,
    base: './',
    logLevel,
    build: {
      outDir,
      emptyOutDir: true,
      minify: true,
      modulePreload: { polyfill: false },
      rollupOptions: { input: htmlPath, onwarn },
    },
  });
  return {
    dir: outDir,
    path: `/${relative(ROOT, htmlPath).split('\\').join('/')}`,
    remove: () => rmSync(outDir, { recursive: true, force: true }),
  };
}

/**
 * Bundles a page-side entry (a module that imports the real web modules and hands what a test needs to
 * `window`) into one classic script and the stylesheet of what it imports, for tests that run it inside an already
 * loaded page.
 */
export async function bundlePageParts(entryPath) {
  const [result] = await build({
    configFile: false,
    root: ROOT,
    logLevel: 'warn',
    define: { 'process.env.NODE_ENV': '"production"' },
    build: {
      write: false,
      minify: true,
      cssCodeSplit: false,
      rollupOptions: { onwarn },
      lib: { entry: entryPath, formats: ['iife'], name: 'dezavuPageScript', fileName: 'page-script' },
    },
  });
  return {
    js: result.output.find((item) => item.type === 'chunk').code,
    css: result.output
      .filter((item) => item.type === 'asset' && item.fileName.endsWith('.css'))
      .map((item) => String(item.source))
      .join('\n'),
  };
}

/** The script of bundlePageParts alone. */
export async function bundlePageScript(entryPath) {
  return (await bundlePageParts(entryPath)).js;
}
