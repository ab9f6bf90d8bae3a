// One scroll of the chat list (the bench's page, 600 px a frame) under a Chromium performance trace: writes the
// trace (open it in the browser's performance panel) and prints the renderer main thread's thread time per frame
// by phase, averaged over the frames after the first ten.
// Usage: node bench/chat-list-trace.mjs OUT.json [COUNT] [FRAMES]
//   DIST another web build; STEP px a frame; STACKS=1 adds the style and layout invalidation records (with their
//   script stacks; they slow the page); EXTRA_CSS a style sheet added to the page before the scroll.
// Run as bench/chat-list does: after `. scripts/node-env.sh; . scripts/test-home.sh`, with DEZAVU_INVOKE set.
/* global document, requestAnimationFrame */
import { writeFileSync } from 'node:fs';
import { startFakeBackend, controlClient } from '../e2e/fake-backend/server.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { manyChats } from '../e2e/lib/chat-fixtures.mjs';
import { attachFakeHost } from '../e2e/lib/fake-host.mjs';
import { benchListHost } from './chat-list-host.mjs';
import { DIST } from '../e2e/lib/harness.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';
import { OPERATOR_PERSON_ID } from '../e2e/fake-backend/state.mjs';

const out = process.argv[2] ?? 'chat-list-trace.json';
const count = Number(process.argv[3] ?? 10000);
const frames = Number(process.argv[4] ?? 150);
const step = Number(process.env.STEP ?? 600);
const CATEGORIES = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'blink.user_timing',
  ...(process.env.STACKS
    ? ['disabled-by-default-devtools.timeline.stack', 'disabled-by-default-devtools.timeline.invalidationTracking']
    : []),
];
const PHASES = ['UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint', 'Layerize', 'Commit'];

/** Thread time (ms) per frame of each phase and of all the main thread's tasks, frames 10 on. */
function perFrame(events) {
  const ticks = events.filter((e) => e.name.startsWith('tick-')).sort((a, b) => a.ts - b.ts);
  const { pid, tid } = ticks[0];
  const own = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X');
  const from = ticks[10].ts;
  const to = ticks.at(-1).ts;
  const inside = own.filter((e) => e.ts >= from && e.ts < to);
  // Top-level events of a name only (a Paint holds Paints).
  const sum = (name) => {
    const list = inside.filter((e) => e.name === name);
    const top = list.filter((e) => !list.some((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur));
    return top.reduce((total, e) => total + (e.tdur ?? e.dur), 0);
  };
  const n = ticks.length - 11;
  const figures = Object.fromEntries(PHASES.map((name) => [name, sum(name) / n / 1000]));
  figures['scripts + forced'] = sum('FunctionCall') / n / 1000;
  figures['all tasks'] = sum('RunTask') / n / 1000;
  figures['frame interval'] = (to - from) / n / 1000;
  return figures;
}

const backend = await startFakeBackend();
const control = controlClient(backend.origin);
const site = await startStaticServer(process.env.DIST ?? DIST);
await control.reset();
await control.override({
  method: 'POST',
  path: '/api/Chat/list',
  contentType: 'application/json',
  body: JSON.stringify({
    success: true,
    err: '',
    data: manyChats(count),
    me: { person_id: OPERATOR_PERSON_ID },
    paging: { offset: 0, limit: count, has_more: false, next_offset: count },
    unread_summary: { chats_count: 0, messages_count: 0 },
  }),
  times: 1000,
});
const host = benchListHost(backend.origin);
const browser = await openBrowser({ viewport: { width: 1280, height: 800 } });
try {
  await attachFakeHost(browser.context, host);
  const page = await browser.context.newPage();
  await page.goto(site.url);
  await page.waitForSelector('[data-qzchat-chat-list-scroll="true"] [data-qzchat-row-key]', { timeout: 60_000 });
  if (process.env.EXTRA_CSS) await page.addStyleTag({ content: process.env.EXTRA_CSS });
  await page.waitForTimeout(1000);
  const cdp = await browser.context.newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const done = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', { traceConfig: { includedCategories: CATEGORIES }, transferMode: 'ReportEvents' });
  await page.evaluate(
    ({ step, frames }) =>
      new Promise((resolve) => {
        const body = document.querySelector('[data-qzchat-chat-list-scroll="true"]');
        let seen = 0;
        const tick = () => {
          seen += 1;
          if (seen >= frames) return resolve();
          performance.mark(`tick-${seen}`);
          body.scrollTop += step;
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
    { step, frames },
  );
  await cdp.send('Tracing.end');
  await done;
  writeFileSync(out, JSON.stringify({ traceEvents: events }));
  console.log(`trace: ${out}; main thread, thread time per frame (ms):`);
  for (const [name, ms] of Object.entries(perFrame(events))) console.log(`  ${name.padEnd(18)} ${ms.toFixed(2)}`);
} finally {
  await browser.close();
  await host.close();
  await site.close();
  await backend.close();
}
