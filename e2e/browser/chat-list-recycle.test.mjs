// The virtual chat list's recycled slots on the built page: a slot that takes a row of another height (a meta line
// with the channel, or none) takes that row's height, so rows never overlap or leave gaps while the list scrolls.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { manyChats } from '../lib/chat-fixtures.mjs';
import { withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-list0002';
const SCROLL = '[data-qzchat-chat-list-scroll="true"]';
const ROW = '[data-qzchat-row-key]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

// Two chats in three show their channel on a meta line, which makes their rows taller: a slot often goes from one
// tall row to another, when its own size does not change.
const chats = manyChats(90).map((chat, index) =>
  index % 3 !== 0 ? { ...chat, providerCode: 'telegram:botapi', providerTitle: 'Telegram' } : chat,
);

test('scrolled through, recycled slots take the height of the row they show: rows stay one after another', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({ chats });
    await page.goto(site.url);
    await page.waitForSelector(`${SCROLL} ${ROW}`);
    const faults = await page.evaluate(
      ({ scroll, row }) =>
        new Promise((resolve) => {
          const body = document.querySelector(scroll);
          const faults = [];
          const heights = new Set();
          let steps = 0;
          let checked = 0;
          const placed = () =>
            [...body.querySelectorAll('.qz-chat-list__slot')]
              .map((slot) => ({
                at: Number(slot.getAttribute('aria-posinset')),
                key: slot.querySelector(row)?.getAttribute('data-qzchat-row-key'),
                top: Number.parseFloat(slot.style.top),
                height: slot.offsetHeight,
              }))
              .sort((a, b) => a.at - b.at);
          const check = (slots) => {
            if (slots.length) checked += 1;
            for (const slot of slots) heights.add(slot.height);
            for (let i = 1; i < slots.length; i += 1) {
              const [above, below] = [slots[i - 1], slots[i]];
              if (below.at !== above.at + 1) continue;
              // Where the virtualizer placed the row below against where the row above ends (2 px apart).
              const gap = below.top - (above.top + above.height);
              if (Math.abs(gap - 2) > 1) faults.push(`${above.key} → ${below.key}: ${gap} px`);
            }
          };
          // Each step is checked once the rows have settled: the same places and heights in three frames running
          // (the observer's report of a re-used slot, the virtualizer's new layout and a page that came in).
          let last = '';
          let same = 0;
          const step = () => {
            const slots = placed();
            const now = JSON.stringify(slots);
            same = now === last ? same + 1 : 0;
            last = now;
            if (same < 2) {
              requestAnimationFrame(step);
              return;
            }
            same = 0;
            check(slots);
            steps += 1;
            const end = body.scrollTop + body.clientHeight >= body.scrollHeight - 1;
            if (steps > 150 || (end && !body.querySelector('.qz-chat-list__end'))) {
              resolve({ faults, heights: [...heights], steps, checked });
              return;
            }
            body.scrollTop += 230;
            requestAnimationFrame(step);
          };
          requestAnimationFrame(step);
        }),
      { scroll: SCROLL, row: ROW },
    );
    assert.ok(faults.heights.length >= 2, `rows of more than one height (${faults.heights})`);
    assert.ok(faults.steps > 10 && faults.steps <= 150, `${faults.steps} steps scrolled to the end`);
    assert.ok(faults.checked > 10, `${faults.checked} steps checked in the virtual list`);
    assert.deepEqual(faults.faults, []);
  });
});
