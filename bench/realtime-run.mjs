// bench/realtime: a burst of message frames into the real store in Chromium (the page of the realtime browser
// test), against the floor of parsing the same frames alone. Two roads into the store: replay pages (200 frames a
// page through `dispatchFrames`, one store pass per page) and one dispatch per frame (the live socket). Rounds are
// interleaved (the order of the three rotates) after one untimed warm-up of each; every figure is printed as
// min / median / max, and the ratios are ratios of medians. Every round checks that no frame was lost.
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

/** Runs in the page: answers the times of every round per road and what each store round saw. */
async function burst({ frames, rounds }) {
  const harness = window.harness;
  const CHAT = 'SESSION-BENCH';
  const PAGE = 200;
  const frameTexts = (count, firstId) => {
    const base = Date.parse('2026-01-05T09:00:00Z');
    return Array.from({ length: count }, (_, index) => {
      const id = firstId + index;
      return JSON.stringify({
        type: 'chat_new_message',
        session_id: CHAT,
        realtime_event_id: index + 1,
        message: {
          id,
          chat_message_id: id,
          session_id: CHAT,
          text: `Сообщение ${id}: ${'текст '.repeat(8)}`,
          date: new Date(base + id * 1000).toISOString().replace('T', ' ').slice(0, 19),
          from: { person_id: 21 + (id % 3), name: 'Анна Клиентова', avatar: '' },
          is_own: 0,
          files: [],
          tags: [{ id: 1, name: 'важное' }],
          timeline: { version: 1, sort_key: `t${String(id).padStart(8, '0')}`, cursor: `c${id}` },
        },
      });
    });
  };
  const texts = frameTexts(frames, 1001);
  const seed = JSON.parse(`[${frameTexts(50, 1).join(',')}]`).map((frame) => frame.message);

  const storeRound = (feed) => {
    const store = harness.createAppStore();
    store.dispatch(harness.setRealtimeSnapshotCursor({ sessionId: CHAT, cursor: 0 }));
    store.dispatch(harness.hydrateViewFromCache({ chatId: CHAT, messages: seed, hasMore: true }));
    let onBus = 0;
    const off = harness.frameBus.subscribe(() => {
      onBus += 1;
    });
    const start = performance.now();
    feed(store);
    const ms = performance.now() - start;
    off();
    const state = store.getState();
    return {
      ms,
      check: {
        onBus,
        seq: state.wsEvents.seq,
        cursor: state.wsEvents.realtimeCursorBySession[CHAT],
        inView: harness.viewIds(CHAT, store).length - seed.length,
      },
    };
  };
  const roads = {
    floor: () => {
      let sink = 0;
      const start = performance.now();
      for (const text of texts) sink += JSON.parse(text).realtime_event_id;
      return { ms: performance.now() - start, check: { sink: sink > 0 } };
    },
    pages: () =>
      storeRound((store) => {
        let page = [];
        for (const text of texts) {
          page.push(JSON.parse(text));
          if (page.length === PAGE) {
            harness.dispatchFrames(store.dispatch, page);
            page = [];
          }
        }
        if (page.length) harness.dispatchFrames(store.dispatch, page);
      }),
    single: () =>
      storeRound((store) => {
        for (const text of texts) store.dispatch(harness.wsEventReceived(JSON.parse(text)));
      }),
  };
  const names = Object.keys(roads);
  for (const name of names) roads[name]();
  const times = Object.fromEntries(names.map((name) => [name, []]));
  const checks = [];
  for (let round = 0; round < rounds; round += 1) {
    for (let step = 0; step < names.length; step += 1) {
      const name = names[(round + step) % names.length];
      const { ms, check } = roads[name]();
      times[name].push(ms);
      if (name !== 'floor') checks.push({ road: name, ...check });
    }
  }
  return { times, checks };
}

const page = await buildTestPage(join(ROOT, 'e2e', 'pages', 'realtime.html'));
const site = await startStaticServer(page.dir);
const browser = await openBrowser();
try {
  const loadBefore = load();
  const tab = await browser.context.newPage();
  await tab.goto(`${new URL(page.path, site.url)}?backend=${encodeURIComponent('https://chat.example.test')}`);
  await tab.waitForFunction(() => window.harnessReady === true);
  const { times, checks } = await tab.evaluate(burst, { frames, rounds });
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
