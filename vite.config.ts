import { defineConfig, type Plugin } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The boot waits for the upright Latin and Cyrillic faces of the page's typeface before its first render; preloads
// in the entry document fetch them alongside the entry script instead of after it has run.
const BOOT_FONTS = [/^inter-latin-wght-normal-.*\.woff2$/, /^inter-cyrillic-wght-normal-.*\.woff2$/];

function preloadBootFonts(): Plugin {
  return {
    name: 'dezavu-preload-boot-fonts',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const files = Object.values(context.bundle ?? {})
          .map((item) => item.fileName)
          .filter((name) => BOOT_FONTS.some((pattern) => pattern.test(name.split('/').pop() ?? '')));
        if (files.length !== BOOT_FONTS.length)
          throw new Error(`boot fonts not found among the assets: ${files.join(', ')}`);
        return files.map((file) => ({
          tag: 'link',
          attrs: { rel: 'preload', as: 'font', type: 'font/woff2', crossorigin: true, href: `./${file}` },
          injectTo: 'head' as const,
        }));
      },
    },
  };
}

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
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    // Rendering tests with user-event take a second or two alone and several times that on a busy machine.
    testTimeout: 20000,
  },
});
