// Drives e2e/pages/timeline.html (the real store and timeline against the fake backend) and the same page in
// floor mode (a plain scroller as high as the chat) with one scroll script, interleaved, and prints medians.
/* global window, document, requestAnimationFrame, MutationObserver */
import { chatRecord, longChat } from '../e2e/fake-backend/messages.mjs';
import { buildTimelinePage, withTimelinePage } from '../e2e/lib/timeline-page.mjs';

const rounds = Number(process.argv[2] ?? 5);
const frames = Number(process.argv[3] ?? 900);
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

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];
};
const median = (values) => percentile(values, 0.5);

async function timelineRound(open) {
  const tab = await open({ chat: CHAT, realtime: '0' });
  const firstPageMs = await tab.evaluate(
    () =>
      new Promise((resolve) => {
        const check = () =>
          document.querySelector('[data-chat-message-id]') ? resolve(performance.now()) : requestAnimationFrame(check);
        check();
      }),
  );
  await tab.waitForTimeout(600);
  const rowHeight = await tab.evaluate(() => {
    const box = document.querySelector('[data-qzchat-scroll-container="true"]');
    return box.scrollHeight / document.querySelectorAll('[data-chat-message-id]').length;
  });
  const heapFirst = await heapAfterGc(tab);
  const loadedFirst = await tab.evaluate((chat) => window.harness.view(chat).ids.length, CHAT);
  const scroll = await tab.evaluate(scrollScript, { frames, step: STEP_PX });
  const loadedAfterScroll = await tab.evaluate((chat) => window.harness.view(chat).ids.length, CHAT);
  // Then every page, with the heap at a few sizes.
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
  return { firstPageMs, rowHeight, heapFirst, loadedFirst, loadedAfterScroll, heapAt, dom, ...scroll };
}

async function floorRound(open, height) {
  const tab = await open({ floor: String(Math.round(height)) });
  const firstPageMs = await tab.evaluate(() => performance.now());
  const heap = await heapAfterGc(tab);
  const scroll = await tab.evaluate(scrollScript, { frames, step: STEP_PX });
  await tab.close();
  return { firstPageMs, heap, ...scroll };
}

const page = await buildTimelinePage();
try {
  await withTimelinePage(
    page,
    {
      state: { chats: [chatRecord(CHAT, 501)], messages: { [CHAT]: longChat(COUNT) }, messagePageSize: PAGE_SIZE },
      browser: { viewport: { width: 1200, height: 900 } },
    },
    async ({ open }) => {
      const timeline = [];
      const floor = [];
      let height = COUNT * 48;
      for (let round = 0; round < rounds; round += 1) {
        const t = await timelineRound(open);
        height = t.rowHeight * COUNT;
        timeline.push(t);
        floor.push(await floorRound(open, height));
        process.stderr.write(`round ${round + 1}/${rounds} done\n`);
      }
      const p95 = (list) => median(list.map((entry) => percentile(entry.times, 0.95)));
      const first = (list) => median(list.map((entry) => entry.firstPageMs));
      const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;
      const tP95 = p95(timeline);
      const fP95 = p95(floor);
      const tFirst = first(timeline);
      const fFirst = first(floor);
      const heapAll = median(timeline.map((entry) => entry.heapAt[COUNT]));
      const heapHalf = median(timeline.map((entry) => entry.heapAt[5000]));
      const heapQuarter = median(timeline.map((entry) => entry.heapAt[2500]));
      const heapFirst = median(timeline.map((entry) => entry.heapFirst));
      const floorHeap = median(floor.map((entry) => entry.heap));
      const loadedFirst = median(timeline.map((entry) => entry.loadedFirst));
      const perRecord = (heapAll - heapQuarter) / (COUNT - 2500);
      const perRecordLow = (heapHalf - heapQuarter) / 2500;
      const maxDom = Math.max(...timeline.map((entry) => entry.maxRendered));
      console.log(
        `chat: ${COUNT} messages, pages of ${PAGE_SIZE}; ${rounds} interleaved rounds, ${frames} frames each, ${STEP_PX} px a frame; medians`,
      );
      console.log(`floor page height:          ${Math.round(height)} px (the chat's estimated full height)`);
      console.log(
        `time to first page:         timeline ${tFirst.toFixed(0)} ms, floor ${fFirst.toFixed(0)} ms, ratio ${(tFirst / fFirst).toFixed(2)}x`,
      );
      console.log(
        `p95 frame while scrolling:  timeline ${tP95.toFixed(1)} ms, floor ${fP95.toFixed(1)} ms, ratio ${(tP95 / fP95).toFixed(2)}x (goal <= 1.5x)`,
      );
      console.log(`messages loaded by the scroll: ${median(timeline.map((entry) => entry.loadedAfterScroll))}`);
      console.log(
        `DOM messages:               at most ${maxDom} while scrolling, ${median(timeline.map((entry) => entry.dom))} after loading all (window cap 180)`,
      );
      console.log(
        `heap:                       floor ${mb(floorHeap)}; timeline ${mb(heapFirst)} with ${loadedFirst} records, ${mb(heapQuarter)} with 2500, ${mb(heapHalf)} with 5000, ${mb(heapAll)} with ${COUNT}`,
      );
      console.log(
        `heap per loaded record:     ${(perRecordLow / 1024).toFixed(2)} KiB (2500 to 5000), ${(perRecord / 1024).toFixed(2)} KiB (2500 to ${COUNT}): growth ${perRecord <= perRecordLow * 1.25 ? 'linear in the records' : 'FASTER than the records'}`,
      );
    },
  );
} finally {
  page.remove();
}
