// bench/realtime, the store part: bursts of message frames into the real store in Chromium (bench/realtime-page.html)
// against the floor of parsing the same frames alone, at several sizes, for the open chat and for another chat.
// Roads (see the page): live (socket -> manager -> frame feed -> store, the way the page takes live frames), live
// with the feed's own animation-frame schedule (wall time), one dispatch per frame, replay pages of 200. Rounds are
// interleaved (the order rotates) after one untimed warm-up of each; figures are medians (min and max in the detail
// lines), ratios are ratios of medians. Every round checks that no frame was lost.
// Usage: node bench/realtime-run.mjs [SIZES, comma-separated] [ROUNDS]
/* global window */
import { loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { buildTestPage } from '../e2e/lib/build-page.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';

const sizes = String(process.argv[2] ?? '1000,2000,5000,10000')
  .split(',')
  .map(Number)
  .filter((size) => size > 0);
const rounds = Number(process.argv[3] ?? 7);
const HEADLINE = 5000;
const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..');
const load = () =>
  loadavg()
    .map((value) => value.toFixed(2))
    .join(' ');
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ROADS = [
  ['floor', 'parse only (floor)'],
  ['live', 'live: socket, feed, store'],
  ['liveRaf', 'live, animation frames (wall)'],
  ['single', 'one dispatch per frame'],
  ['pages', 'replay pages of 200'],
];

const page = await buildTestPage(join(ROOT, 'bench', 'realtime-page.html'));
const site = await startStaticServer(page.dir);
const browser = await openBrowser();
const results = [];
let lost = 0;
try {
  console.log(`load average before: ${load()}`);
  const tab = await browser.context.newPage();
  await tab.goto(new URL(page.path, site.url).toString());
  await tab.waitForFunction(() => window.benchReady === true);
  const cases = [...sizes.map((frames) => ({ frames, target: 'open' })), { frames: HEADLINE, target: 'other' }];
  for (const { frames, target } of cases) {
    const { times, checks } = await tab.evaluate((options) => window.runBench(options), { frames, rounds, target });
    const bad = checks.filter(
      (check) =>
        check.onBus !== frames ||
        check.cursor !== frames ||
        check.loaded !== frames ||
        check.view !== (target === 'open' ? frames : 0),
    );
    if (bad.length) {
      lost += bad.length;
      console.log(`LOST FRAMES (${frames}, ${target} chat): ${JSON.stringify(bad.slice(0, 3))}`);
    }
    results.push({ frames, target, times });
  }
  console.log(`load average after: ${load()}`);
} finally {
  await browser.close();
  await site.close();
  page.remove();
}

console.log(`\nrounds: ${rounds} per case (interleaved, after one warm-up each); medians in ms, min-max in brackets`);
const head = ['frames', 'chat', ...ROADS.map(([, label]) => label)];
console.log(head.join(' | '));
for (const { frames, target, times } of results) {
  const cells = ROADS.map(([road]) => {
    const values = times[road];
    return `${median(values).toFixed(1)} [${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)}]`;
  });
  console.log([frames, target, ...cells].join(' | '));
}

console.log('\nper frame (µs, medians) and ratio to the floor:');
for (const { frames, target, times } of results) {
  const floor = median(times.floor);
  const parts = ROADS.slice(1).map(
    ([road]) =>
      `${road} ${((median(times[road]) * 1000) / frames).toFixed(2)} µs (${(median(times[road]) / floor).toFixed(2)}x)`,
  );
  console.log(
    `${String(frames).padStart(6)} ${target.padEnd(5)} floor ${((floor * 1000) / frames).toFixed(2)} µs; ${parts.join('; ')}`,
  );
}

const open = results.filter((result) => result.target === 'open');
const at = (frames, target = 'open') => results.find((result) => result.frames === frames && result.target === target);
const headline = at(HEADLINE);
if (headline) {
  const ratio = median(headline.times.live) / median(headline.times.floor);
  console.log(
    `\n${HEADLINE} live frames delivered one by one, open chat: ${ratio.toFixed(2)}x parsing them alone (goal <= 5x)`,
  );
}
const other = at(HEADLINE, 'other');
if (other) {
  const ratio = median(other.times.live) / median(other.times.floor);
  console.log(`${HEADLINE} live frames for another chat than the open one: ${ratio.toFixed(2)}x parsing them alone`);
}
if (open.length > 1) {
  const first = open[0];
  const last = open[open.length - 1];
  for (const [road] of ROADS.slice(1)) {
    const perFrame = (result) => median(result.times[road]) / result.frames;
    console.log(
      `linearity, ${road}: time per frame at ${last.frames} / at ${first.frames} = ${(perFrame(last) / perFrame(first)).toFixed(2)} (1 = linear)`,
    );
  }
}
console.log(
  lost
    ? `LOST FRAMES in ${lost} round(s)`
    : 'no frame lost: every round put every frame on the bus, the cursor and the table',
);
process.exitCode = lost ? 1 : 0;
