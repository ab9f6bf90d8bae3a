// Drives the built page (fake shell and backend, signed in) with COUNT chats answered in one list page, and a floor
// page with an empty scroller of the same height, in turn; both are scrolled top to bottom by one script.
/* global document, requestAnimationFrame */
import { startFakeBackend, controlClient } from '../e2e/fake-backend/server.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { manyChats } from '../e2e/lib/chat-fixtures.mjs';
import { attachFakeHost, FakeHost } from '../e2e/lib/fake-host.mjs';
import { DIST } from '../e2e/lib/harness.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { OPERATOR_PERSON_ID } from '../e2e/fake-backend/state.mjs';

const count = Number(process.argv[2] ?? 10000);
const runs = Number(process.argv[3] ?? 5);
const step = Number(process.env.STEP ?? 150);
const PROFILE_ID = 'p-bench0001';
const VIEWPORT = { width: 1280, height: 800 };
const SCROLL = '[data-qzchat-chat-list-scroll="true"]';
const ROW = '[data-qzchat-row-key]';

// The scrolling script both pages run: a fixed step every frame from top to bottom, frame times from rAF stamps.
function scrollThrough({ scroller, row, step }) {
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
      if (body.scrollTop + body.clientHeight >= body.scrollHeight - 1) {
        resolve({ frames, rows, rowHeight, height: body.scrollHeight });
        return;
      }
      body.scrollTop += step;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const p95 = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.95))];
};

const backend = await startFakeBackend();
const control = controlClient(backend.origin);
const site = await startStaticServer(DIST);
const chats = manyChats(count);
const listAnswer = JSON.stringify({
  success: true,
  err: '',
  data: chats,
  me: { person_id: OPERATOR_PERSON_ID },
  paging: { offset: 0, limit: count, has_more: false, next_offset: count },
  unread_summary: { chats_count: 0, messages_count: 0 },
});

async function listRun() {
  await control.reset();
  await control.override({
    method: 'POST',
    path: '/api/Chat/list',
    contentType: 'application/json',
    body: listAnswer,
    times: 1000,
  });
  const host = new FakeHost({
    profiles: [
      {
        id: PROFILE_ID,
        title: 'Bench',
        origin: backend.origin,
        source: { type: 'url', url: backend.origin, fileName: null, lastHash: null },
        createdAt: '1',
        updatedAt: '1',
        lastUser: null,
      },
    ],
    activeProfileId: PROFILE_ID,
    sessions: { [PROFILE_ID]: { sessionToken: 'PAIRsession000000000001' } },
  });
  const browser = await openBrowser({ viewport: VIEWPORT });
  try {
    await attachFakeHost(browser.context, host);
    const page = await browser.context.newPage();
    const started = Date.now();
    await page.goto(site.url);
    await page.waitForSelector(`${SCROLL} ${ROW}`, { timeout: 60_000 });
    const firstRowsMs = Date.now() - started;
    const result = await page.evaluate(scrollThrough, { scroller: SCROLL, row: ROW, step });
    return { firstRowsMs, ...result };
  } finally {
    await browser.close();
  }
}

async function floorRun(height) {
  const browser = await openBrowser({ viewport: VIEWPORT });
  try {
    const page = await browser.context.newPage();
    const started = Date.now();
    await page.goto(site.url.replace(/[^/]*$/, 'missing.html')).catch(() => undefined);
    await page.setContent(
      `<div id="floor" style="height:${VIEWPORT.height - 100}px;width:360px;overflow-y:auto"><div style="height:${height}px"></div></div>`,
    );
    await page.waitForSelector('#floor');
    const firstRowsMs = Date.now() - started;
    const result = await page.evaluate(scrollThrough, { scroller: '#floor', row: '[data-none]', step });
    return { firstRowsMs, ...result };
  } finally {
    await browser.close();
  }
}

const list = [];
const floor = [];
try {
  for (let run = 0; run < runs; run += 1) {
    const measured = await listRun();
    list.push(measured);
    floor.push(await floorRun(measured.height));
  }
} finally {
  await site.close();
  await backend.close();
}

const figure = (results, read) => median(results.map(read));
const listP95 = figure(list, (r) => p95(r.frames));
const floorP95 = figure(floor, (r) => p95(r.frames));
console.log(
  `chats:                          ${count} (one list page), ${runs} interleaved runs, medians, ${step} px a frame`,
);
console.log(`scrolled height:                ${Math.round(figure(list, (r) => r.height))} px`);
console.log(
  `time to first rows (list):      ${figure(list, (r) => r.firstRowsMs).toFixed(0)} ms (page load, sign-in check, init, list)`,
);
console.log(`time to scroller (floor):       ${figure(floor, (r) => r.firstRowsMs).toFixed(0)} ms`);
console.log(`p95 frame time, list:           ${listP95.toFixed(1)} ms`);
console.log(`p95 frame time, floor:          ${floorP95.toFixed(1)} ms`);
console.log(`ratio:                          ${(listP95 / floorP95).toFixed(2)}x (goal <= 1.5x)`);
console.log(
  `most rows in the page (list):   ${figure(list, (r) => r.rows)} (bounded by the viewport plus 2 x 6 overscan)`,
);
console.log(
  `frames per scroll (list/floor): ${figure(list, (r) => r.frames.length)} / ${figure(floor, (r) => r.frames.length)}`,
);
console.log(`row height (list):              ${figure(list, (r) => r.rowHeight)} px`);
