// The signed-in page by keyboard: skip links first in the tab order, the chat list as one tab stop with the arrow
// keys inside (also while virtualised and paged), Enter opening a chat, and the skip links to its timeline and
// composer.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, withWorld } from '../lib/harness.mjs';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { fakeProfile, signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-keyboard01';
const SESSION = 'PAIRsession000000000001';
const OPERATOR = { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 };
const WINDOW = '[data-qzchat-target="chat-window"]';
const SCROLL = '[data-qzchat-chat-list-scroll]';

// 45 customer chats, newest first, ahead of the seeded chat and the self chat: more than a page, and enough rows
// for the list to be virtualised once they are loaded.
const customerChats = Array.from({ length: 45 }, (_, n) => ({
  session_id: `SESSION-K-${String(n).padStart(2, '0')}`,
  session_pk: 500 + n,
  type: 'private',
  chat_name: `Клиент ${n}`,
  users: [OPERATOR, { person_id: 300 + n, user_name: `Клиент ${n}`, role: 'customer', active: 1 }],
  last_message: {
    id: 5000 + n,
    chat_message_id: 5000 + n,
    text: `Вопрос ${n}`,
    date: `2026-02-01 ${String(23 - Math.floor(n / 60)).padStart(2, '0')}:${String(59 - (n % 60)).padStart(2, '0')}:00`,
  },
}));
const chats = [
  ...customerChats,
  {
    session_id: 'SESSION-DEMO-1',
    session_pk: 101,
    type: 'private',
    chat_name: 'Анна Клиентова',
    users: [OPERATOR, { person_id: 21, user_name: 'Анна Клиентова', role: 'customer', active: 1 }],
  },
  { session_id: 'SESSION-SELF-7', session_pk: 107, type: 'private', chat_kind: 'favorites', users: [OPERATOR] },
];

const world = {
  host: (origin) => ({
    profiles: [fakeProfile(origin, PROFILE_ID)],
    activeProfileId: PROFILE_ID,
    sessions: { [PROFILE_ID]: { sessionToken: SESSION } },
  }),
};

/** What holds the focus: a list row's key, a skip link's target, or another page hook. */
const focused = (page) =>
  page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return 'body';
    if (element.matches('[data-qzchat-row-key]')) return `row:${element.getAttribute('data-qzchat-row-key')}`;
    if (element.matches('[data-qzchat-skip]')) return `skip:${element.getAttribute('data-qzchat-skip')}`;
    if (element.matches('[data-qzchat-target="composer-field"]')) return 'composer';
    if (element.closest('[data-qzchat-target="message-timeline"]')) return 'timeline';
    return `other:${element.tagName.toLowerCase()}.${element.className}`;
  });

test('the list is one tab stop with arrow keys inside, Enter opens a chat, skip links lead to list, timeline and composer', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({ chats });
    await page.goto(site.url);
    await page.locator('[data-qzchat-row-key="SESSION-K-00"]').waitFor();

    // The first Tab of the page reaches the first skip link, which is shown only while focused.
    const skipList = page.locator('[data-qzchat-skip="list"]');
    assert.equal((await skipList.boundingBox())?.width ?? 0, 1, 'hidden until focused');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'skip:list');
    assert.equal(await skipList.textContent(), 'К списку чатов');
    assert.ok((await skipList.boundingBox()).width > 40, 'shown while focused');
    assert.equal(await page.locator('[data-qzchat-skip]').count(), 1, 'no chat open: only the list link');

    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'row:SESSION-K-00');
    assert.equal(await page.locator(`${SCROLL} [data-qzchat-row-key][tabindex="0"]`).count(), 1);

    // One tab stop: Tab leaves the list, Shift+Tab comes back to the same row.
    await page.keyboard.press('Tab');
    assert.equal(
      await page.evaluate((scroll) => !!document.activeElement?.closest(scroll), SCROLL),
      false,
      await focused(page),
    );
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'row:SESSION-K-00');

    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'row:SESSION-K-02');
    await page.keyboard.press('ArrowUp');
    assert.equal(await focused(page), 'row:SESSION-K-01');
    const tabStops = await page.locator(`${SCROLL} [data-qzchat-row-key][tabindex="0"]`).all();
    assert.equal(tabStops.length, 1);
    assert.equal(await tabStops[0].getAttribute('data-qzchat-row-key'), 'SESSION-K-01');

    // End goes to the last loaded row; scrolled to the end, the list loads the next pages, so the end moves on
    // until the last row of all holds the focus in the virtualised list.
    const focusedSlot = () =>
      page.evaluate(() => {
        const slot = document.activeElement?.closest('[aria-posinset]');
        return {
          at: slot?.getAttribute('aria-posinset'),
          of: slot?.getAttribute('aria-setsize'),
          more: !!document.querySelector('.qz-chat-list__end'),
          key: document.activeElement?.getAttribute('data-qzchat-row-key'),
        };
      });
    const last = await eventually(async () => {
      await page.keyboard.press('End');
      const slot = await focusedSlot();
      assert.deepEqual([slot.at, slot.more], [slot.of, false]);
      return slot;
    });
    assert.ok(Number(last.of) > 40, `${last.of} rows`);
    const lastKey = last.key;
    assert.equal(await page.locator(`${SCROLL} .qz-chat-list__virtual`).count(), 1, 'the list is virtualised');
    // Home goes to the first row (the self chat, whose messages are the newest, once all pages are in).
    await page.keyboard.press('Home');
    const first = await focusedSlot();
    assert.equal(first.at, '1');
    assert.ok(await page.locator(`[data-qzchat-row-key="${first.key}"]`).isVisible());

    // The focused row stays rendered and keeps the tab stop while the list is scrolled away from it.
    await page.locator(SCROLL).evaluate((element) => {
      element.scrollTop = element.scrollHeight;
    });
    await eventually(async () =>
      assert.equal(await page.locator(`[data-qzchat-row-key="${lastKey}"]`).count(), 1, 'scrolled to the end'),
    );
    assert.equal(await page.locator(`[data-qzchat-row-key="${first.key}"][tabindex="0"]`).count(), 1);

    await page.keyboard.press('End');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), `row:${lastKey}`);
    assert.equal(lastKey, 'SESSION-DEMO-1', 'the seeded chat, the oldest, is the last row');
    await page.keyboard.press('Enter');
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    await page.locator('[data-qzchat-message-shell="true"][data-message-id="45"]').waitFor();
    assert.equal(await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"][aria-current="true"]').count(), 1);

    // With a chat open the skip links lead to its timeline and its composer as well.
    const labels = await page.locator('[data-qzchat-skip]').allTextContents();
    assert.deepEqual(labels, ['К списку чатов', 'К сообщениям', 'К полю ввода']);
    await page.locator('[data-qzchat-skip="list"]').focus();
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'skip:timeline');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'timeline');
    await page.locator('[data-qzchat-skip="composer"]').focus();
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'composer');
    await page.locator('[data-qzchat-skip="list"]').focus();
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'row:SESSION-DEMO-1', 'the list link leads to the row that holds the tab stop');
  });
});

test('a click on a row cut by the list’s bottom edge opens its chat (the press moves the tab stop)', async () => {
  const CUT = 'SESSION-K-CUT';
  const host = (origin) => signedInHost(origin, 'p-keyboard02', { title: 'Тестовый сервер' });
  await withWorld({ host, browser: { viewport: { width: 960, height: 700 } } }, async ({ page, site, control }) => {
    // The lifelike list (pinned rows first), and below them one more chat the bottom edge cuts at this size.
    await control.setState({
      chats: [chatRecord(CUT, 461, { last_message: message(1, 'Добрый день') }), ...lifelikeChats()],
    });
    await page.goto(site.url);
    const row = page.locator(`[data-qzchat-row-key="${CUT}"]`);
    await row.waitFor();
    // However tall the header above is, the list is scrolled so that the bottom edge cuts the row in half.
    await page.locator(SCROLL).evaluate((scroll, key) => {
      const target = scroll.querySelector(`[data-qzchat-row-key="${key}"]`);
      const gap = target.getBoundingClientRect().top - scroll.getBoundingClientRect().top;
      scroll.scrollTop += gap + target.offsetHeight / 2 - scroll.clientHeight;
    }, CUT);
    // A scroll moves no row: the list's reorder slide starts for none of them in the frames that follow.
    const slid = await page.evaluate(async () => {
      let seen = 0;
      for (let frame = 0; frame < 8; frame += 1) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
        seen += document.getAnimations().filter((a) => a.effect?.target?.closest?.('[data-qzchat-row]')).length;
      }
      return seen;
    });
    assert.equal(slid, 0, 'no row slides after a scroll');
    const { top, bottom } = await page.locator(SCROLL).evaluate((scroll) => scroll.getBoundingClientRect());
    const box = await row.boundingBox();
    assert.ok(box.y < bottom && box.y + box.height > bottom && box.y > top, 'the row is cut by the bottom edge');
    await row.click();
    await page.locator(`[data-qzchat-target="chat-column"][data-session-id="${CUT}"]`).waitFor({ timeout: 10000 });
    // The pressed row is the tab stop once the press is over.
    await eventually(async () =>
      assert.equal(await page.locator(`[data-qzchat-row-key="${CUT}"][tabindex="0"]`).count(), 1),
    );
  });
});
