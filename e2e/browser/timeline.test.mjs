// The message timeline in Chromium against the fake backend: the unread counter of a message that arrives while
// the reader is scrolled up, jumps, the first unread message, on the timeline's test page; and unsafe message HTML
// rendered inert with every link opening through the shared check, in the built page signed in. The long chat has a
// file of its own (timeline-long.test.mjs).
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { chatRecord, conversation, conversationEvents, message } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { buildTimelinePage, withTimelinePage } from '../lib/timeline-page.mjs';
import { controlPageActivity, setPageActivity } from '../lib/page-activity.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const SCROLLER = '[data-qzchat-scroll-container="true"]';

const PROFILE_ID = 'p-timeline01';
const signedIn = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};

let page;
before(async () => {
  page = await buildTimelinePage();
});
after(() => page?.remove());

const atBottom = (tab) =>
  tab.evaluate((selector) => {
    const box = document.querySelector(selector);
    return Boolean(box) && box.scrollHeight - box.scrollTop - box.clientHeight <= 2;
  }, SCROLLER);

const lastRendered = (tab) =>
  tab.evaluate(() => {
    const all = document.querySelectorAll('[data-chat-message-id]');
    return Number(all[all.length - 1]?.getAttribute('data-chat-message-id'));
  });

test('a message pushed while the reader is scrolled up raises the unread-below counter and leaves the view', async () => {
  const CHAT = 'SESSION-DEMO-1';
  await withTimelinePage(page, { state: { messagePageSize: 100 } }, async ({ open, control }) => {
    const tab = await open({ chat: CHAT });
    await eventually(async () => assert.equal(await lastRendered(tab), 45));
    await eventually(async () =>
      assert.equal(await tab.evaluate(() => window.harness.store.getState().wsEvents.connected), true),
    );
    await eventually(async () => assert.equal(await atBottom(tab), true));
    // The first page puts the view at the bottom 100 ms after it arrives.
    await tab.waitForTimeout(500);
    // Up by 400 px: the view rests on older messages.
    await tab.evaluate((selector) => {
      const box = document.querySelector(selector);
      box.scrollTop = box.scrollHeight - box.clientHeight - 400;
    }, SCROLLER);
    await eventually(async () =>
      assert.equal(
        await tab.evaluate(
          () =>
            document.querySelector('[data-qzchat-scroll-render="bottom-sentinel"]').dataset.qzchatScrollRenderVisible,
        ),
        'true',
      ),
    );
    const before = await tab.evaluate((selector) => document.querySelector(selector).scrollTop, SCROLLER);
    const anchorTop = await tab.evaluate(
      () => document.querySelector('[data-chat-message-id="30"]').getBoundingClientRect().top,
    );

    await control.push({
      type: 'chat_new_message',
      session_id: CHAT,
      message: { ...message(46, 'Новое сообщение, пока вы читали выше'), session_id: CHAT },
    });
    await eventually(async () =>
      assert.equal(await tab.evaluate(() => document.querySelector('[data-qzchat-unread-below]')?.textContent), '1'),
    );
    assert.equal(await tab.evaluate((selector) => document.querySelector(selector).scrollTop, SCROLLER), before);
    assert.equal(
      await tab.evaluate(() => document.querySelector('[data-chat-message-id="30"]').getBoundingClientRect().top),
      anchorTop,
    );

    // The button goes back to the latest message and clears the counter.
    await tab.click('[data-qzchat-scroll-render="bottom-sentinel"]');
    await eventually(async () => assert.equal(await atBottom(tab), true));
    await eventually(async () =>
      assert.equal(await tab.evaluate(() => document.querySelector('[data-qzchat-unread-below]')), null),
    );
  });
});

test('in the signed-in page, unsafe message HTML renders inert and every link opens through the shared check', async () => {
  const CHAT = 'SESSION-SAFE-1';
  await withWorld(signedIn, async ({ page: tab, host, site, control, consoleMessages }) => {
    const errors = [];
    tab.on('pageerror', (error) => errors.push(String(error)));
    await control.setState({
      chats: [chatRecord(CHAT, 402)],
      messages: { [CHAT]: conversation() },
      timelineEvents: { [CHAT]: conversationEvents() },
    });
    await tab.goto(site.url);
    await tab.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
    await eventually(async () => assert.equal(await lastRendered(tab), 11));
    await tab.evaluate(() => {
      window.opened = [];
      window.open = () => {
        const target = { opener: {}, location: {} };
        window.opened.push(target);
        return target;
      };
    });
    const unsafe = await tab.evaluate(() => {
      const bubble = document.querySelector('[data-chat-message-id="10"]');
      const handlers = [...bubble.querySelectorAll('*')].flatMap((element) =>
        [...element.attributes].filter((attribute) => attribute.name.startsWith('on')).map((a) => a.name),
      );
      return {
        handlers,
        hrefs: [...bubble.querySelectorAll('a')].map((a) => a.getAttribute('href')),
        bold: bubble.querySelector('b')?.textContent,
        text: bubble.querySelector('.qz-msg-text').textContent,
      };
    });
    assert.deepEqual(unsafe.handlers, []);
    assert.deepEqual(unsafe.hrefs, [], 'the javascript: and //evil links lost their addresses');
    assert.equal(unsafe.bold, 'Готово!');
    assert.match(unsafe.text, /подробнее зеркало/);
    await tab.getByText('подробнее').click();
    await tab.getByText('зеркало').click();
    assert.equal(await tab.evaluate(() => window.__pwned), undefined);

    const links = await tab.evaluate(() =>
      [...document.querySelectorAll('.qz-msg-text a')].map((a) => [a.textContent, a.getAttribute('href')]),
    );
    assert.deepEqual(links, [
      ['https://shop.example.org/account', 'https://shop.example.org/account'],
      ['/status@shop_bot', '#'],
      ['+7 (495) 123-45-67', 'tel:+74951234567'],
      ['support@example.org', 'mailto:support@example.org'],
      ['docs.example.ru', 'https://docs.example.ru'],
    ]);
    await tab.getByText('https://shop.example.org/account').click();
    await tab.getByText('support@example.org').click();
    // Links go to the shell's opener with their checked address; the page opens no window of its own.
    await eventually(() =>
      assert.deepEqual(
        host.callsOf('plugin:opener|open_url').map((call) => call.payload),
        [{ url: 'https://shop.example.org/account' }, { url: 'mailto:support@example.org' }],
      ),
    );
    assert.deepEqual(await tab.evaluate(() => window.opened), []);
    assert.equal(new URL(tab.url()).origin, new URL(site.url).origin, 'the page did not navigate');
    // Service rows: the linked event's notice row and the event of the next day.
    assert.equal(await tab.locator('[data-qzchat-service-notice="501"]').count(), 1);
    assert.equal(await tab.locator('[data-qzchat-timeline-event="502"]').count(), 1);
    assert.equal(await tab.locator('[data-qzchat-timeline-event="501"]').count(), 0);
    assert.deepEqual(errors, []);
    assert.equal(consoleMessages.filter((entry) => entry.text.includes('__pwned')).length, 0);
  });
});

test('a jump to a message above the loaded pages loads around it; a jump to a missing one ends failed', async () => {
  await withTimelinePage(page, {}, async ({ open }) => {
    const tab = await open({ chat: 'SESSION-DEMO-1', realtime: '0' });
    await eventually(async () => assert.equal(await lastRendered(tab), 45));
    assert.equal(await tab.locator('[data-chat-message-id="3"]').count(), 0, 'not on the first page');
    const jump = (id) => tab.evaluate((target) => window.harness.scroll().scrollToMessage(target, target), id);
    const status = () => tab.evaluate(() => window.harness.scroll().scrollRequestStatus);

    const first = await jump(3);
    await eventually(async () => assert.deepEqual(await status().then((s) => [s.nonce, s.state]), [first, 'resolved']));
    const centred = await tab.evaluate((selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      const target = document.querySelector('[data-chat-message-id="3"]').getBoundingClientRect();
      return target.bottom > box.top && target.top < box.bottom;
    }, SCROLLER);
    assert.equal(centred, true);

    const missing = await jump(9999);
    await eventually(
      async () => assert.deepEqual(await status().then((s) => [s.nonce, s.state]), [missing, 'failed']),
      {
        timeout: 20_000,
      },
    );
  });
});

test('a chat with unread messages opens on the first unread one, loading around it, under the unread separator', async () => {
  const CHAT = 'SESSION-DEMO-1';
  const readState = { first_unread_chat_message_id: 5, unread_count: 41, last_chat_message_id: 45 };
  await withTimelinePage(page, { state: { readState: { [CHAT]: readState } } }, async ({ open, control, context }) => {
    // A blurred window: the reader has not seen the first unread message yet, so its jump and the count stay.
    await controlPageActivity(context, { visible: true, focused: false });
    const tab = await open({ chat: CHAT, realtime: '0' });
    await eventually(async () => {
      const seen = await tab.evaluate((selector) => {
        const box = document.querySelector(selector).getBoundingClientRect();
        const target = document.querySelector('[data-chat-message-id="5"]')?.getBoundingClientRect();
        return Boolean(target) && target.top >= box.top && target.bottom <= box.bottom;
      }, SCROLLER);
      assert.equal(seen, true);
    });
    const around = (await control.calls()).filter((call) => call.fields?.around_chat_message_id === 5);
    assert.equal(around.length, 1, 'the first page did not hold it: the page around it was loaded');
    const before = await tab.evaluate(() => {
      const target = document.querySelector('[data-chat-message-id="5"]');
      const previous = target.previousElementSibling;
      return previous?.textContent;
    });
    assert.equal(before, 'Непрочитанные сообщения');
    assert.equal(await tab.evaluate(() => document.querySelector('[data-qzchat-unread-below]')?.textContent), '41');
    // The jump to the first unread message shows only while the unread separator is out of view, and then it
    // covers neither the sticky date nor anything of the first row beneath it.
    const jump = tab.locator('[data-qzchat-first-unread-jump="true"]');
    assert.equal(await jump.count(), 0);
    // Scrolled down just enough for the separator to leave the view at the top.
    await tab.$eval(SCROLLER, (element) => {
      const separator = element.querySelector('[data-qzchat-unread-divider="true"]').getBoundingClientRect();
      element.scrollTop += separator.bottom - element.getBoundingClientRect().top + 40;
    });
    await jump.waitFor();
    const overlaps = await tab.evaluate(() => {
      const pill = document.querySelector('[data-qzchat-first-unread-jump="true"]').getBoundingClientRect();
      const dates = [...document.querySelectorAll('[data-qzchat-date-sticky="true"] span')];
      return dates.some((date) => {
        const box = date.getBoundingClientRect();
        return box.bottom > pill.top && box.top < pill.bottom;
      });
    });
    assert.equal(overlaps, false);
    await jump.click();
    await eventually(async () => assert.equal(await jump.count(), 0));
    // Focused, the reader sees the unread messages: the jump does not come back when the separator leaves the view.
    await setPageActivity(tab, { focused: true });
    await tab.$eval(SCROLLER, (element) => {
      element.scrollTop += element.clientHeight;
    });
    await eventually(async () => assert.equal(await jump.count(), 0));
  });
});
