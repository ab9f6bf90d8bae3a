// Renders the UI kit gallery in Debian's Chromium, light and dark, and writes one PNG per scene and mode.
// Usage: node e2e/gallery/shoot.mjs [out-dir]
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';
import { openBrowser } from '../lib/browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const out = process.argv[2] ? resolve(process.argv[2]) : mkdtempSync(join(tmpdir(), 'dezavu-kit-gallery-'));
mkdirSync(out, { recursive: true });
const scenes = ['overview', 'menu', 'select', 'dialog', 'confirm', 'upload', 'lite-confirm', 'alert'];

const server = await createServer({
  root,
  configFile: join(root, 'vite.config.ts'),
  logLevel: 'warn',
  server: { host: '127.0.0.1', port: 0, strictPort: false, hmr: false },
});
await server.listen();
const { port } = server.httpServer.address();
try {
  for (const theme of ['light', 'dark']) {
    const browser = await openBrowser({ colorScheme: theme, viewport: { width: 1360, height: 900 } });
    try {
      const page = await browser.context.newPage();
      for (const scene of scenes) {
        // Generous waits: the first load compiles the kit on demand, on a machine that may be busy.
        await page.goto(`http://127.0.0.1:${port}/e2e/gallery/index.html?scene=${scene}&theme=${theme}`, {
          timeout: 120_000,
        });
        await page.waitForSelector('.gallery', { timeout: 120_000 });
        await page.waitForTimeout(scene === 'alert' ? 1500 : 700);
        const file = join(out, `${scene}-${theme}.png`);
        await page.screenshot({ path: file, fullPage: scene === 'overview' });
        console.log(file);
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
}
