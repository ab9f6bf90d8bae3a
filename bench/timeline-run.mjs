// Drives e2e/pages/timeline.html (the real store and timeline against the fake backend) and the same page in
// floor mode (a plain scroller as high as the chat) with one scroll script, in interleaved rounds whose order
// alternates, and prints medians with the load average they were measured under.
// Times, per round: time to first page (from the navigation's start to the first animation frame with a message in
// the DOM, for the floor with its scroller, seen in the page by a script that runs before the page's own) and the
// frame times while one script scrolls up STEP px a frame (the interval between animation frames, whose 95th
// percentile is the figure). After the rounds, once: every page loaded, with the heap at a few sizes (HEAP=0 skips
// it). BEFORE_ROOT: another checkout's timeline in the same rounds, as "before".
/* global window, document, requestAnimationFrame, MutationObserver */
import { chatRecord, longChat } from '../e2e/fake-backend/messages.mjs';
import { join, resolve } from 'node:path';
import { buildTimelinePage, HARNESS_SESSION, withTimelinePage } from '../e2e/lib/timeline-page.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { loadNow, loadSampler, median, percentile, spread, verdict } from './bench-common.mjs';

const rounds = Number(process.argv[2] ?? 15);
const frames = Number(process.argv[3] ?? 600);
const withHeap = process.env.HEAP !== '0';
const CHAT = 'SESSION-BENCH-1';
const COUNT = 10_000;
const PAGE_SIZE = 50;
const STEP_PX = 40;

/** In the page: scrolls the scroller up by STEP px a frame; answers frame times and the most messages rendered. */
function scrollScript({ frames: total, step }) {
  const box = document.querySelector('[data-qzchat-scroll-container="true"]');
  let maxRendered = 0;
  const count = () => {
    maxRendered = Math.max(maxRendered, document.querySelectorAll('[data-chat-message-id]').length);
  };
  const observer = new MutationObserver(count);
  observer.observe(box, { childList: true, subtree: true });
  count();
  box.scrollTop = box.scrollHeight;
  return new Promise((resolve) => {
    const times = [];
    let last = 0;
    const tick = (now) => {
      if (last) times.push(now - last);
      last = now;
      if (times.length >= total) {
        observer.disconnect();
        resolve({ times, maxRendered });
        return;
      }
      box.scrollTop -= step;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

async function heapAfterGc(tab) {
  const cdp = await tab.context().newCDPSession(tab);
  await cdp.send('HeapProfiler.enable');
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  return usedSize;
}

// Installed before any of the page's scripts: each animation frame from the document's start looks for the
// first message (timeline) or the scroller (floor) and keeps the time it first saw it. Both pages are timed the
// same way, in the page, with no round trip of the driver in either figure.
function watchFirstContent() {
  const look = () => {
    if (document.querySelector('[data-chat-message-id], .floor-scroll')) window.__firstContentMs = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

const firstContent = (tab) => tab.waitForFunction(() => window.__firstContentMs).then((handle) => handle.jsonValue());

async function timelineRound(open) {
  const tab = await open({ chat: CHAT, realtime: '0' });
  const firstPageMs = await firstContent(tab);
  await tab.waitForTimeout(600);
  const rowHeight = await tab.evaluate(() => {
    const box = document.querySelector('[data-qzchat-scroll-container="true"]');
    return box.scrollHeight / document.querySelectorAll('[data-chat-message-id]').length;
  });
  const scroll = await tab.evaluate(scrollScript, { frames, step: STEP_PX });
  const loadedAfterScroll = await tab.evaluate((chat) => window.harness.view(chat).ids.length, CHAT);
  await tab.close();
  return { firstPageMs, rowHeight, loadedAfterScroll, ...scroll };
}

async function floorRound(open, height) {
  const tab = await open({ floor: String(Math.round(height)) });
  const firstPageMs = await firstContent(tab);
  const scroll = await tab.evaluate(scrollScript, { frames, step: STEP_PX });
  await tab.close();
  return { firstPageMs, ...scroll };
}

/** Every page loaded once, with the heap after a collection at a few sizes. */
async function heapRun(open) {
  const tab = await open({ chat: CHAT, realtime: '0' });
  await firstContent(tab);
  await tab.waitForTimeout(600);
  const heapFirst = await heapAfterGc(tab);
  const loadedFirst = await tab.evaluate((chat) => window.harness.view(chat).ids.length, CHAT);
  const heapAt = {};
  for (const mark of [2500, 5000, COUNT]) {
    await tab.evaluate(
      async ({ chat, mark: target }) => {
        while (window.harness.view(chat).ids.length < target && window.harness.view(chat).hasMore) {
          await window.harness.loadMore(chat);
        }
      },
      { chat: CHAT, mark },
    );
    heapAt[mark] = await heapAfterGc(tab);
  }
  const dom = await tab.evaluate(() => document.querySelectorAll('[data-chat-message-id]').length);
  await tab.close();
  const floorTab = await open({ floor: String(COUNT * 48) });
  const floorHeap = await heapAfterGc(floorTab);
  await floorTab.close();
  return { heapFirst, loadedFirst, heapAt, dom, floorHeap };
}

function printHeap({ heapFirst, loadedFirst, heapAt, dom, floorHeap }) {
  const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;
  const perRecord = (heapAt[COUNT] - heapAt[2500]) / (COUNT - 2500);
  const perRecordLow = (heapAt[5000] - heapAt[2500]) / 2500;
  console.log(`\nevery page loaded (once): ${dom} messages in the DOM after loading all (window cap 180)`);
  console.log(
    `heap:                       floor ${mb(floorHeap)}; timeline ${mb(heapFirst)} with ${loadedFirst} records, ${mb(heapAt[2500])} with 2500, ${mb(heapAt[5000])} with 5000, ${mb(heapAt[COUNT])} with ${COUNT}`,
  );
  console.log(
    `heap per loaded record:     ${(perRecordLow / 1024).toFixed(2)} KiB (2500 to 5000), ${(perRecord / 1024).toFixed(2)} KiB (2500 to ${COUNT}): growth ${perRecord <= perRecordLow * 1.25 ? 'linear in the records' : 'FASTER than the records'}`,
  );
}

/**
 * With BEFORE_ROOT (another checkout of this repository), that checkout's page runs in the same rounds as
 * "before", against the same backend: a change's effect, paired round by round.
 */
async function beforePage() {
  const root = process.env.BEFORE_ROOT;
  if (!root) return null;
  const { buildTestPage } = await import(join(resolve(root), 'e2e', 'lib', 'build-page.mjs'));
  const built = await buildTestPage(join(resolve(root), 'e2e', 'pages', 'timeline.html'));
  return { built, site: await startStaticServer(built.dir) };
}

function opener(context, origin, { built, site }) {
  return async (params = {}) => {
    const tab = await context.newPage();
    const query = new URLSearchParams({ backend: origin, session: HARNESS_SESSION, ...params });
    await tab.goto(`${new URL(built.path, site.url)}?${query}`);
    await tab.waitForFunction(() => window.harnessReady === true);
    return tab;
  };
}

const page = await buildTimelinePage();
const before = await beforePage();
const load = loadSampler();
try {
  await withTimelinePage(
    page,
    {
      state: { chats: [chatRecord(CHAT, 501)], messages: { [CHAT]: longChat(COUNT) }, messagePageSize: PAGE_SIZE },
      browser: { viewport: { width: 1200, height: 900 } },
    },
    async ({ open, context, backend }) => {
      await context.addInitScript(watchFirstContent);
      console.log(`load average before: ${loadNow()}`);
      const timeline = [];
      const floor = [];
      const earlier = [];
      let height = COUNT * 48;
      const openBefore = before ? opener(context, backend.origin, before) : null;
      const steps = [
        async () => {
          const t = await timelineRound(open);
          height = t.rowHeight * COUNT;
          timeline.push(t);
        },
        async () => floor.push(await floorRound(open, height)),
        ...(openBefore ? [async () => earlier.push(await timelineRound(openBefore))] : []),
      ];
      for (let round = 0; round < rounds; round += 1) {
        // The order rotates, so no page always runs on the machine another one has just warmed.
        for (let step = 0; step < steps.length; step += 1) await steps[(round + step) % steps.length]();
        process.stderr.write(`round ${round + 1}/${rounds} done (load ${loadNow()})\n`);
      }
      load.stop();
      const p95s = (list) => list.map((entry) => percentile(entry.times, 0.95));
      const firsts = (list) => list.map((entry) => entry.firstPageMs);
      const tP95 = median(p95s(timeline));
      const fP95 = median(p95s(floor));
      const tFirst = median(firsts(timeline));
      const fFirst = median(firsts(floor));
      const maxDom = Math.max(...timeline.map((entry) => entry.maxRendered));
      console.log(
        `\nchat: ${COUNT} messages, pages of ${PAGE_SIZE}; ${rounds} interleaved rounds (order alternating), ${frames} frames each, ${STEP_PX} px a frame; medians [min-max]`,
      );
      console.log(
        `timed: time to first page = navigation start to the first animation frame with a message in the DOM (floor: with its scroller), seen in the page;`,
      );
      console.log(`       frame time = interval between animation frames while the script scrolls up, p95 per round`);
      console.log(`floor page height:          ${Math.round(height)} px (the chat's estimated full height)`);
      console.log(
        `time to first page:         timeline ${spread(firsts(timeline), 0)} ms, floor ${spread(firsts(floor), 0)} ms`,
      );
      console.log(`p95 frame while scrolling:  timeline ${spread(p95s(timeline))} ms, floor ${spread(p95s(floor))} ms`);
      const late = (list) =>
        list.map((entry) => (100 * entry.times.filter((ms) => ms > 20).length) / entry.times.length);
      console.log(`frames later than 20 ms:    timeline ${spread(late(timeline))} %, floor ${spread(late(floor))} %`);
      console.log(`messages loaded by the scroll: ${median(timeline.map((entry) => entry.loadedAfterScroll))}`);
      console.log(`DOM messages while scrolling: at most ${maxDom} (window cap 180)`);
      console.log(load.summary());
      console.log(verdict('p95 frame while scrolling, timeline/floor', tP95 / fP95, 1.5, load.median()));
      console.log(verdict('time to first page, timeline/floor', tFirst / fFirst, 2, load.median()));
      if (earlier.length) {
        console.log(`\nbefore (${process.env.BEFORE_ROOT}), in the same rounds:`);
        console.log(
          `time to first page:         ${spread(firsts(earlier), 0)} ms, ${(median(firsts(earlier)) / fFirst).toFixed(2)}x the floor`,
        );
        console.log(
          `p95 frame while scrolling:  ${spread(p95s(earlier))} ms, ${(median(p95s(earlier)) / fP95).toFixed(2)}x the floor`,
        );
        console.log(`frames later than 20 ms:    ${spread(late(earlier))} %`);
      }
      if (withHeap) printHeap(await heapRun(open));
      console.log(`load average after: ${loadNow()}`);
    },
  );
} finally {
  load.stop();
  page.remove();
  if (before) {
    await before.site.close();
    before.built.remove();
  }
}
