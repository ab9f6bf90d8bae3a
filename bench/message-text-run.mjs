// Drives bench/message-text.html (the real MessageText in a bubble) in Chromium: each message is rendered in a
// fresh state (a different text each round, so nothing comes from the text cache) and the main thread's time is
// taken apart into script (React, linking, sanitising), style and layout, and the painting frame. Medians and
// maxima over the rounds; the goal is a block of at most 100 ms for each message. Long animation frames are those
// of 50 ms and more (0 when there was none).
/* global window */
import { loadavg } from 'node:os';
import { buildTestPage } from '../e2e/lib/build-page.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { startStaticServer } from '../e2e/lib/static-server.mjs';

const rounds = Number(process.argv[2] ?? 5);
const GOAL_MS = 100;
const MiB = 1024 * 1024;

/** A 1 MiB message of prose with an address, an e-mail or a phone every few lines. */
function longMessage(round) {
  const words = ['заказ', 'доставка', 'клиент', 'order', 'status', 'оплата', 'счёт', 'менеджер', 'today', 'склад'];
  const links = [
    'https://shop.example.com/orders/42?ref=chat',
    'support@example.org',
    '+7 (495) 123-45-67',
    'www.example.ru/a',
  ];
  const parts = [`раунд ${round}.`];
  let length = parts[0].length;
  for (let index = 0; length < MiB; index += 1) {
    let piece = words[(index * 7 + round) % words.length];
    if (index % 37 === 0) piece = links[(index / 37) % links.length];
    if (index % 11 === 10) piece += '.';
    if (index % 61 === 60) piece += '\n';
    parts.push(piece);
    length += piece.length + 1;
  }
  return parts.join(' ').slice(0, MiB);
}

const CASES = [
  { name: '1 MiB message', text: longMessage, expand: true },
  { name: '100,000-character word', text: (round) => `${'бв'[round % 2]}${'a'.repeat(99_999)}` },
  { name: '100,000-character word and "."', text: (round) => `${'бв'[round % 2]}${'a'.repeat(99_998)}.` },
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const frame = (value) => (value > 0 ? ms(value) : 'none of 50 ms or more');

const page = await buildTestPage(new URL('./message-text.html', import.meta.url).pathname, { logLevel: 'error' });
const site = await startStaticServer(page.dir);
const browser = await openBrowser({ viewport: { width: 1200, height: 900 } });
try {
  const tab = await browser.context.newPage();
  const errors = [];
  tab.on('pageerror', (error) => errors.push(String(error)));
  await tab.goto(new URL(page.path, site.url).href);
  await tab.waitForFunction(() => window.benchReady === true);
  console.log(
    `load average before: ${loadavg()
      .map((value) => value.toFixed(2))
      .join(' ')}`,
  );
  console.log(`MessageText in Chromium, ${rounds} rounds a message, medians (max); goal: block <= ${GOAL_MS} ms`);
  for (const entry of CASES) {
    const results = [];
    for (let round = 0; round < rounds; round += 1) {
      const text = entry.text(round + 1);
      results.push(
        await tab.evaluate(([value, expand]) => window.benchMessage(value, expand), [text, Boolean(entry.expand)]),
      );
    }
    const first = (key) => results.map((result) => result.first[key]);
    const block = first('block');
    console.log(
      `${entry.name} (${entry.text(1).length} characters): block ${ms(median(block))} (${ms(Math.max(...block))}) = ` +
        `script ${ms(median(first('script')))} + style and layout ${ms(median(first('layout')))} + ` +
        `paint frame ${ms(median(first('paint')))}; ${median(first('characters'))} characters rendered; ` +
        `longest animation frame ${frame(Math.max(...first('longestFrame')))}; ` +
        `${Math.max(...block) <= GOAL_MS ? 'within' : 'OVER'} the goal`,
    );
    const wholes = results.map((result) => result.whole).filter(Boolean);
    if (wholes.length) {
      const whole = (key) => wholes.map((result) => result[key]);
      console.log(
        `  then "Показать полностью": ${median(whole('parts'))} parts, ${median(whole('characters'))} characters in ` +
          `${ms(median(whole('ms')))}; longest animation frame meanwhile ${frame(Math.max(...whole('longestFrame')))}`,
      );
    }
  }
  if (errors.length) console.log(`page errors: ${errors.join('; ')}`);
  console.log(
    `load average after: ${loadavg()
      .map((value) => value.toFixed(2))
      .join(' ')}`,
  );
} finally {
  await browser.close();
  await site.close();
  page.remove();
}
