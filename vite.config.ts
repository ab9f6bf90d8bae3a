import { defineConfig, type Plugin } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The boot waits for the faces its first screens declare (the entry stylesheet's); preloads in the entry document
// fetch them alongside the entry script instead of after it has run.
function preloadBootFonts(): Plugin {
  return {
    name: 'dezavu-preload-boot-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const bundle = context.bundle ?? {};
        const entryCss = [...(context.chunk?.viteMetadata?.importedCss ?? [])];
        const files = new Set<string>();
        for (const cssFile of entryCss) {
          const css = bundle[cssFile];
          const text = css?.type === 'asset' ? String(css.source) : '';
          const folder = cssFile.includes('/') ? cssFile.slice(0, cssFile.lastIndexOf('/') + 1) : '';
          for (const [, url] of text.matchAll(/url\(\s*["']?(?:\.\/)?([^"')]+\.woff2)["']?\s*\)/g))
            files.add(folder + url);
        }
        if (!files.size) throw new Error(`no typeface found in the entry stylesheet (${entryCss.join(', ')})`);
        return [...files].map((file) => ({
          tag: 'link',
          attrs: { rel: 'preload', as: 'font', type: 'font/woff2', crossorigin: true, href: `./${file}` },
          injectTo: 'head' as const,
        }));
      },
    },
  };
}

// Test files share their worker's jsdom page from file to file (creating a page per file was most of the suite's
// time); src/test/setup.ts gives each file fresh modules, empty storage and an unmounted screen. A file whose
// modules answer something that earlier files' modules left running in the page runs in a page of its own:
// clientInstance's tab-collision test would meet the BroadcastChannel that earlier files' copies keep open;
// aroundLoad's requests, which hold the first page's answer, now and then never reached its own mock server there.
const TESTS = 'src/**/*.test.{ts,tsx}';
const OWN_PAGE = ['src/store/clientInstance.test.ts', 'src/components/ChatMessages/aroundLoad.test.ts'];

// The desktop build: every file lands in dist-desktop/ and is embedded into the native executable.
// All references are relative, so the page resolves them against its own origin.
export default defineConfig({
  plugins: [react(), preloadBootFonts()],
  base: './',
  build: {
    outDir: 'dist-desktop',
    emptyOutDir: true,
    assetsDir: 'assets',
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: { 'index-desktop': 'index-desktop.html' },
      output: {
        entryFileNames: 'script.js',
        chunkFileNames: 'chunks/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['src/test/setup.ts'],
    reporters: ['default', './src/test/skippedTestsReporter.ts'],
    // Rendering tests with user-event take a second or two alone and several times that on a busy machine.
    testTimeout: 20000,
    projects: [
      { extends: true, test: { name: 'shared', isolate: false, include: [TESTS], exclude: OWN_PAGE } },
      { extends: true, test: { name: 'own-page', include: OWN_PAGE } },
    ],
  },
});
