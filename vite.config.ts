import { defineConfig, type Plugin } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The boot's first native call imports the host's page API module; a module preload in the entry document fetches
// it alongside the entry script, so that call does not wait for a fetch of its own.
function preloadHostBridge(): Plugin {
  return {
    name: 'dezavu-preload-host-bridge',
    apply: 'build',
    transformIndexHtml: {
      order: 'post',
      handler(_html, context) {
        const chunk = Object.values(context.bundle ?? {}).find(
          (item) => item.type === 'chunk' && item.moduleIds.some((id) => id.endsWith('/src/platform/host/core.ts')),
        );
        if (!chunk) throw new Error('the host page API module is not a chunk of its own');
        return [
          {
            tag: 'link',
            attrs: { rel: 'modulepreload', crossorigin: true, href: `./${chunk.fileName}` },
            injectTo: 'head',
          },
        ];
      },
    },
  };
}

// The desktop build: every file lands in dist-desktop/ and is embedded into the native executable.
// All references are relative, so the page resolves them against its own origin.
export default defineConfig({
  plugins: [react(), preloadHostBridge()],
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
