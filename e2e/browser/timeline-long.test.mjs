// The message timeline with a chat of 10,000 messages in Chromium against the fake backend: it opens at the
// bottom, pages up to the first message and comes back, and the DOM never holds more than the render window.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { chatRecord, longChat } from '../fake-backend/messages.mjs';
import { eventually } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';
import { atBottom, renderedIds, SCROLLER, travel } from '../lib/timeline-travel.mjs';

/** The render window's cap (WINDOW_MAX in src/components/ChatMessages/timelineModel.ts). */
const WINDOW_MAX = 180;
const CHAT = 'SESSION-LONG-1';

let page;
before(async () => {
  page = await buildTimelinePage();
});
after(() => page?.remove());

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
