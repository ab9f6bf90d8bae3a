// bench/realtime: a burst of message frames into the real store in Chromium (bench/realtime-page.html), against
// the floor of parsing the same frames alone. Two roads into the store: replay pages (200 frames a page through
// `dispatchFrames`, one store pass per page) and one dispatch per frame (the live socket). Rounds are interleaved
// (the order of the three rotates) after one untimed warm-up of each; every figure is printed as min / median /
// max, and the ratios are ratios of medians. Every round checks that no frame was lost.
/* global window */
import { loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { buildTestPage } from '../e2e/lib/build-page.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';

const frames = Number(process.argv[2] ?? 5000);
const rounds = Number(process.argv[3] ?? 9);
const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..');
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');

const page = await buildTestPage(join(ROOT, 'bench', 'realtime-page.html'));
const site = await startStaticServer(page.dir);
const browser = await openBrowser();
try {
  const loadBefore = load();
  const tab = await browser.context.newPage();
  await tab.goto(new URL(page.path, site.url).toString());
  await tab.waitForFunction(() => window.benchReady === true);
  const { times, checks } = await tab.evaluate((options) => window.runBench(options), { frames, rounds });
  const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  };
  const row = (label, values) => {
    const figures = [Math.min(...values), median(values), Math.max(...values)];
    console.log(`  ${label.padEnd(44)} ${figures.map((value) => value.toFixed(1).padStart(7)).join(' / ')} ms`);
  };
  console.log(`frames per burst: ${frames}, rounds: ${rounds} (interleaved, after one warm-up each)`);
  console.log(`load average before: ${loadBefore}, after: ${load()}`);
  console.log(`  ${''.padEnd(44)}     min /  median /     max`);
  row('parse only (floor)', times.floor);
  row('parse + store, replay pages of 200', times.pages);
  row('parse + store, one dispatch per frame', times.single);
  const floor = median(times.floor);
  console.log(`ratio of medians, replay pages:        ${(median(times.pages) / floor).toFixed(2)}x (goal <= 5x)`);
  console.log(`ratio of medians, one dispatch a frame: ${(median(times.single) / floor).toFixed(2)}x`);
  const lost = checks.filter(
    (check) => check.onBus !== frames || check.seq !== frames || check.cursor !== frames || check.inView !== frames,
  );
  console.log(
    lost.length
      ? `LOST FRAMES in ${lost.length} round(s): ${JSON.stringify(lost)}`
      : `no frame lost: every store round put ${frames} frames on the bus, the feed counter, the cursor and the view`,
  );
  process.exitCode = lost.length ? 1 : 0;
} finally {
  await browser.close();
  await site.close();
  page.remove();
}
