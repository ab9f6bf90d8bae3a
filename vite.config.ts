import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The desktop build: every file lands in dist-desktop/ and is embedded into the native executable.
// All references are relative, so the page resolves them against its own origin.
export default defineConfig({
  plugins: [react()],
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
