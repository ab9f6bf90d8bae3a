// Drives the built page (fake shell and backend, signed in) with COUNT chats answered in one list page, and a floor
// page with an empty scroller of the same height, in interleaved runs whose order alternates; both are scrolled
// from the top by one script, STEP px a frame, for at most FRAMES frames.
// Times: the time to first rows (page load, sign-in check, init, list: from the navigation to the first row; for
// the floor, to its scroller) and the frame times while scrolling (intervals between animation frames; the p95
// of each run is the figure). Prints medians [min-max], the ratio against its goal and the load average.
/* global document, requestAnimationFrame */
import { startFakeBackend, controlClient } from '../e2e/fake-backend/server.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { manyChats } from '../e2e/lib/chat-fixtures.mjs';
import { attachFakeHost } from '../e2e/lib/fake-host.mjs';
import { benchListHost } from './chat-list-host.mjs';
import { DIST } from '../e2e/lib/harness.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { OPERATOR_PERSON_ID } from '../e2e/fake-backend/state.mjs';
import { loadNow, loadSampler, median, percentile, spread, verdict } from './bench-common.mjs';

const count = Number(process.argv[2] ?? 10000);
const runs = Number(process.argv[3] ?? 15);
const step = Number(process.env.STEP ?? 600);
const maxFrames = Number(process.env.FRAMES ?? 600);
const VIEWPORT = { width: 1280, height: 800 };
const SCROLL = '[data-qzchat-chat-list-scroll="true"]';
const ROW = '[data-qzchat-row-key]';

// The scrolling script both pages run: a fixed step every frame from the top, frame times from rAF stamps, until
// the bottom or the frame limit.
function scrollThrough({ scroller, row, step, maxFrames }) {
  return new Promise((resolve) => {
    const body = document.querySelector(scroller);
    const frames = [];
    let rows = 0;
    const first = document.querySelector(row);
    const rowHeight = first ? first.getBoundingClientRect().height : 0;
    let last = performance.now();
    body.scrollTop = 0;
    const tick = (now) => {
      frames.push(now - last);
      last = now;
      rows = Math.max(rows, document.querySelectorAll(row).length);
      if (body.scrollTop + body.clientHeight >= body.scrollHeight - 1 || frames.length >= maxFrames) {
        resolve({ frames, rows, rowHeight, height: body.scrollHeight, scrolled: body.scrollTop });
        return;
      }
      body.scrollTop += step;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

const backend = await startFakeBackend();
const control = controlClient(backend.origin);
const site = await startStaticServer(DIST);
// BEFORE_DIST names another web build (a dist-desktop folder), run in the same rounds as "before".
const beforeSite = process.env.BEFORE_DIST ? await startStaticServer(process.env.BEFORE_DIST) : null;
const chats = manyChats(count);
const listAnswer = JSON.stringify({
  success: true,
  err: '',
  data: chats,
  me: { person_id: OPERATOR_PERSON_ID },
  paging: { offset: 0, limit: count, has_more: false, next_offset: count },
  unread_summary: { chats_count: 0, messages_count: 0 },
});

async function listRun(from = site) {
  await control.reset();
  await control.override({
    method: 'POST',
    path: '/api/Chat/list',
    contentType: 'application/json',
    body: listAnswer,
    times: 1000,
  });
  const host = benchListHost(backend.origin);
  const browser = await openBrowser({ viewport: VIEWPORT });
  try {
    await attachFakeHost(browser.context, host);
    const page = await browser.context.newPage();
    await page.goto(from.url);
    await page.waitForSelector(`${SCROLL} ${ROW}`, { timeout: 60_000 });
    const firstRowsMs = await page.evaluate(() => performance.now());
    const result = await page.evaluate(scrollThrough, { scroller: SCROLL, row: ROW, step, maxFrames });
    return { firstRowsMs, ...result };
  } finally {
    await browser.close();
    await host.close();
  }
}

async function floorRun(height) {
  const browser = await openBrowser({ viewport: VIEWPORT });
  try {
    const page = await browser.context.newPage();
    await page.goto(site.url.replace(/[^/]*$/, 'missing.html')).catch(() => undefined);
    await page.setContent(
      `<div id="floor" style="height:${VIEWPORT.height - 100}px;width:360px;overflow-y:auto"><div style="height:${height}px"></div></div>`,
    );
    await page.waitForSelector('#floor');
    const firstRowsMs = await page.evaluate(() => performance.now());
    const result = await page.evaluate(scrollThrough, { scroller: '#floor', row: '[data-none]', step, maxFrames });
    return { firstRowsMs, ...result };
  } finally {
    await browser.close();
  }
}

const list = [];
const floor = [];
const earlier = [];
const load = loadSampler();
console.log(`load average before: ${loadNow()}`);
try {
  let height = count * 78;
  const steps = [
    async () => {
      const measured = await listRun();
      height = measured.height;
      list.push(measured);
    },
    async () => floor.push(await floorRun(height)),
    ...(beforeSite ? [async () => earlier.push(await listRun(beforeSite))] : []),
  ];
  for (let run = 0; run < runs; run += 1) {
    // The order rotates, so no page always runs on the machine another one has just warmed.
    for (let step = 0; step < steps.length; step += 1) await steps[(run + step) % steps.length]();
    process.stderr.write(`run ${run + 1}/${runs} done (load ${loadNow()})\n`);
  }
} finally {
  load.stop();
  await site.close();
  await beforeSite?.close();
  await backend.close();
}

const p95s = (results) => results.map((r) => percentile(r.frames, 0.95));
const figure = (results, read) => median(results.map(read));
const listP95 = median(p95s(list));
const floorP95 = median(p95s(floor));
console.log(
  `\nchats:                          ${count} (one list page), ${runs} interleaved runs (order alternating), ${step} px a frame, at most ${maxFrames} frames; medians [min-max]`,
);
console.log(
  `timed: first rows = navigation to the first row in the DOM (floor: to its scroller); frame time = interval between animation frames while scrolling, p95 per run`,
);
console.log(
  `scrolled:                       ${Math.round(figure(list, (r) => r.scrolled))} px of ${Math.round(figure(list, (r) => r.height))} px`,
);
console.log(
  `time to first rows (list):      ${spread(
    list.map((r) => r.firstRowsMs),
    0,
  )} ms (page load, sign-in check, init, list)`,
);
console.log(
  `time to scroller (floor):       ${spread(
    floor.map((r) => r.firstRowsMs),
    0,
  )} ms`,
);
console.log(`p95 frame time, list:           ${spread(p95s(list))} ms`);
console.log(`p95 frame time, floor:          ${spread(p95s(floor))} ms`);
const late = (results) => results.map((r) => (100 * r.frames.filter((ms) => ms > 20).length) / r.frames.length);
console.log(`frames later than 20 ms:        list ${spread(late(list))} %, floor ${spread(late(floor))} %`);
console.log(
  `most rows in the page (list):   ${figure(list, (r) => r.rows)} (bounded by the viewport plus 2 x 6 overscan)`,
);
console.log(
  `frames per scroll (list/floor): ${figure(list, (r) => r.frames.length)} / ${figure(floor, (r) => r.frames.length)}`,
);
console.log(`row height (list):              ${figure(list, (r) => r.rowHeight)} px`);
console.log(load.summary());
console.log(verdict(`p95 frame at ${step} px a frame, list/floor`, listP95 / floorP95, 1.5, load.median()));
if (earlier.length) {
  console.log(`\nbefore (${process.env.BEFORE_DIST}), in the same runs:`);
  console.log(
    `time to first rows:             ${spread(
      earlier.map((r) => r.firstRowsMs),
      0,
    )} ms`,
  );
  console.log(
    `p95 frame time:                 ${spread(p95s(earlier))} ms, ${(median(p95s(earlier)) / floorP95).toFixed(2)}x the floor`,
  );
  console.log(`frames later than 20 ms:        ${spread(late(earlier))} %`);
}
console.log(`load average after: ${loadNow()}`);
