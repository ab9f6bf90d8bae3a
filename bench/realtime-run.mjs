// Drives bench/realtime-page.html in Debian's Chromium and prints the figures.
/* global window */
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { buildTestPage } from '../e2e/lib/build-page.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';

const frames = Number(process.argv[2] ?? 5000);
const page = await buildTestPage(join(dirname(fileURLToPath(import.meta.url)), 'realtime-page.html'));
const site = await startStaticServer(page.dir);
const browser = await openBrowser();
try {
  const tab = await browser.context.newPage();
  await tab.goto(new URL(page.path, site.url).toString());
  await tab.waitForFunction(() => window.benchReady === true);
  const result = await tab.evaluate((count) => window.runBench({ frames: count }), frames);
  const lost = result.checks.filter(
    (check) => check.onBus !== frames || check.seq !== frames || check.cursor !== frames || check.inView !== frames,
  );
  console.log(`frames per burst:           ${result.frames}`);
  console.log(`parse only (floor), median: ${result.floorMs.toFixed(1)} ms`);
  console.log(`parse + store, median:      ${result.storeMs.toFixed(1)} ms`);
  console.log(`ratio:                      ${(result.storeMs / result.floorMs).toFixed(2)}x (goal <= 5x)`);
  console.log(
    lost.length
      ? `LOST FRAMES in ${lost.length} round(s): ${JSON.stringify(lost)}`
      : `no frame lost: every round put ${frames} frames on the bus, the feed counter, the cursor and the view`,
  );
  process.exitCode = lost.length ? 1 : 0;
} finally {
  await browser.close();
  await site.close();
  page.remove();
}
