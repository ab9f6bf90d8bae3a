// The runtime table screen in Chromium against the fake table API: 10,000 rows, paged 100 at a time, filtered by
// a search, and the same screen over an empty table of the same columns. For each: the time from mounting to the
// first rows (or the empty row) on screen, and the 95th percentile of frame intervals while the page scrolls
// through the table. Medians over the rounds; the goal is the full table within 1.5 times the empty one.
/* global window, document, requestAnimationFrame */
import { spread, loadSampler, median, percentile, verdict } from './bench-common.mjs';
import { buildTablePage, demoRows, withTablePage } from '../e2e/lib/builder-table-page.mjs';

const rounds = Number(process.argv[2] ?? 5);
const GOAL = 1.5;
const SPEC = {
  id: 'bench',
  ui: {
    rowCount: true,
    columns: [
      { field: 'name', header: 'Клиент', filter: { enabled: true } },
      { field: 'status', header: 'Статус', render: { type: 'badge' } },
      { field: 'amount', header: 'Сумма', type: 'money', align: 'right' },
      { field: 'tags', header: 'Теги', render: { type: 'chips' } },
      { field: 'color', header: 'Цвет', render: { type: 'color' } },
      { field: 'created', header: 'Создан', type: 'datetime', format: 'd.m.Y H:i' },
    ],
    rowActions: [{ id: 'pay', type: 'api', label: 'Оплатить', url: '/api/QzBuilderTableDemo/pay/{{code}}' }],
  },
};

async function measure(tab, show) {
  await tab.evaluate(() => (window.__benchStart = performance.now()));
  await show({ tableRef: { module: 'bench' }, tableSpec: SPEC, bindings: {} });
  const firstRows = await tab.evaluate(
    () =>
      new Promise((resolve) => {
        const check = () => {
          if (document.querySelector('tbody tr')) resolve(performance.now() - window.__benchStart);
          else requestAnimationFrame(check);
        };
        check();
      }),
  );
  await tab.getByRole('combobox').last().selectOption('100');
  await tab.getByRole('textbox', { name: 'Поиск...' }).fill('Клиент 0');
  await tab.waitForTimeout(900);
  const frames = await tab.evaluate(
    () =>
      new Promise((resolve) => {
        const intervals = [];
        let last = performance.now();
        let y = 0;
        const step = () => {
          const now = performance.now();
          intervals.push(now - last);
          last = now;
          y += 60;
          window.scrollTo(0, y);
          if (y < document.body.scrollHeight && intervals.length < 240) requestAnimationFrame(step);
          else resolve(intervals.slice(1));
        };
        requestAnimationFrame(step);
      }),
  );
  return { firstRows, p95: percentile(frames.length ? frames : [0], 0.95) };
}

const page = await buildTablePage();
const load = loadSampler();
const results = { full: [], empty: [] };
try {
  for (let round = 0; round < rounds; round += 1) {
    for (const [name, rows] of [
      ['full', demoRows(10_000)],
      ['empty', []],
    ]) {
      await withTablePage(
        page,
        { tables: { bench: { rows, withTotal: true } }, viewport: { width: 1280, height: 800 } },
        async ({ tab, show }) => {
          results[name].push(await measure(tab, show));
        },
      );
    }
  }
} finally {
  load.stop();
  page.remove();
}

for (const name of ['full', 'empty']) {
  const label = name === 'full' ? '10,000 rows' : 'empty table';
  console.log(
    `${label}: first rows ${spread(results[name].map((r) => r.firstRows))} ms, p95 frame while scrolling ${spread(results[name].map((r) => r.p95))} ms`,
  );
}
const ratio = (key) => median(results.full.map((r) => r[key])) / Math.max(1, median(results.empty.map((r) => r[key])));
console.log(load.summary());
console.log(verdict('first rows, 10,000 rows against empty', ratio('firstRows'), GOAL, load.median()));
console.log(verdict('p95 frame, 10,000 rows against empty', ratio('p95'), GOAL, load.median()));
