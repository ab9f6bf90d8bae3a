// The message timeline with a chat of 10,000 messages in Chromium against the fake backend: it opens at the
// bottom, pages up to the first message and comes back, and the DOM never holds more than the render window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { chatRecord, longChat } from '../fake-backend/messages.mjs';
import { eventually } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';

/** The render window's cap (WINDOW_MAX in src/components/ChatMessages/timelineModel.ts). */
const WINDOW_MAX = 180;
const SCROLLER = '[data-qzchat-scroll-container="true"]';
const CHAT = 'SESSION-LONG-1';

let page;
before(async () => {
  page = await buildTimelinePage();
});
after(() => page?.remove());

/**
 * In the page: keeps moving the scroller to one end until the rendered edge message reaches `target` (or time runs
 * out); answers the edge reached, the steps taken and the largest number of rendered messages seen on the way.
 */
function travel({ selector, edge, target, limitMs }) {
  const box = document.querySelector(selector);
  const edgeId = () => {
    const all = document.querySelectorAll('[data-chat-message-id]');
    const element = edge === 'first' ? all[0] : all[all.length - 1];
    return Number(element?.getAttribute('data-chat-message-id'));
  };
  let maxRendered = 0;
  const count = () => {
    maxRendered = Math.max(maxRendered, document.querySelectorAll('[data-message-id]').length);
  };
  const observer = new MutationObserver(count);
  observer.observe(document.body, { childList: true, subtree: true });
  count();
  const started = performance.now();
  const push = () => {
    box.scrollTop = edge === 'first' ? 0 : box.scrollHeight;
  };
  return new Promise((resolve) => {
    let steps = 0;
    let seen = edgeId();
    let pushedAt = performance.now();
    const tick = () => {
      const now = edgeId();
      // Two growth steps can land between two frames on a busy machine: passing the target counts as reaching it.
      const arrived = edge === 'first' ? now <= target : now >= target;
      if (arrived || performance.now() - started > limitMs) {
        observer.disconnect();
        resolve({ reached: now, steps, maxRendered });
        return;
      }
      if (now !== seen || performance.now() - pushedAt > 300) {
        if (now !== seen) steps += 1;
        seen = now;
        pushedAt = performance.now();
        push();
      }
      requestAnimationFrame(tick);
    };
    push();
    requestAnimationFrame(tick);
  });
}

const atBottom = (tab) =>
  tab.evaluate((selector) => {
    const box = document.querySelector(selector);
    return Boolean(box) && box.scrollHeight - box.scrollTop - box.clientHeight <= 2;
  }, SCROLLER);
const renderedIds = (tab) =>
  tab.evaluate(() =>
    [...document.querySelectorAll('[data-chat-message-id]')].map((element) =>
      Number(element.getAttribute('data-chat-message-id')),
    ),
  );

test('a chat of 10,000 messages opens at the bottom, pages up to its first message and back with a bounded DOM', async () => {
  await withTimelinePage(
    page,
    { state: { chats: [chatRecord(CHAT, 401)], messages: { [CHAT]: longChat(10_000) }, messagePageSize: 200 } },
    async ({ open, errors }) => {
      const tab = await open({ chat: CHAT, realtime: '0' });
      await eventually(async () => assert.equal((await renderedIds(tab)).at(-1), 10_000));
      await eventually(async () => assert.equal(await atBottom(tab), true));

      const up = await tab.evaluate(travel, { selector: SCROLLER, edge: 'first', target: 1, limitMs: 40_000 });
      assert.equal(up.reached, 1, `stopped at ${up.reached} after ${up.steps} steps`);
      const view = await tab.evaluate((chat) => window.harness.view(chat), CHAT);
      assert.equal(view.ids.length, 10_000);
      assert.equal(view.hasMore, false);
      assert.ok(up.maxRendered <= WINDOW_MAX, `the DOM held ${up.maxRendered} messages on the way up`);
      // Up means in order: the first message is the oldest one, the rendered ones follow each other.
      const top = await renderedIds(tab);
      assert.deepEqual(
        top,
        Array.from({ length: top.length }, (_, index) => index + 1),
      );

      // Down a stretch by scrolling: the window moves down and drops the rows at its top.
      const down = await tab.evaluate(travel, { selector: SCROLLER, edge: 'last', target: 600, limitMs: 15_000 });
      assert.ok(down.reached >= 600 && down.reached <= 600 + WINDOW_MAX, `stopped at ${down.reached}`);
      assert.ok(down.maxRendered <= WINDOW_MAX, `the DOM held ${down.maxRendered} messages on the way down`);
      assert.ok((await renderedIds(tab))[0] > 1, 'the rows above the window were dropped');

      // Back to the latest message with the button.
      await tab.click('[data-qzchat-scroll-render="bottom-sentinel"]');
      await eventually(async () => assert.equal((await renderedIds(tab)).at(-1), 10_000));
      await eventually(async () => assert.equal(await atBottom(tab), true));
      const tail = await renderedIds(tab);
      assert.ok(tail.length <= WINDOW_MAX);
      assert.deepEqual(errors, []);
    },
  );
});
