// A message sent from the real chat window when things are not plain: the backend refuses it (the failed message
// keeps its reason and text, can be sent again or removed, and its chat row stays where it was), and the reader
// is far up in a long chat (the sent message shows at the bottom).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, longChat } from '../fake-backend/messages.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { FIELD, sends, world } from '../lib/composer-page.mjs';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';
import { atBottom, renderedIds, SCROLLER, travel } from '../lib/timeline-travel.mjs';

const SLOT = '[data-qzchat-composer-slot="true"]';
const ROWS = '[data-qzchat-row-key]';
const FAILED = '[data-qzchat-outbox-failure="true"]';
const REASON = 'канал Telegram временно недоступен';
const row = (page, key) => page.locator(`[data-qzchat-row-key="${key}"]`);
const sized = { ...world(), browser: { viewport: { width: 1280, height: 900 } } };

async function openFromList(page, site, key) {
  await page.goto(site.url);
  await row(page, key).click();
  await page.locator(`${SLOT} ${FIELD}`).waitFor();
}

async function typeAndSend(page, text) {
  await page.locator(`${SLOT} ${FIELD}`).click();
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

/** The rows in list order with their text (name, preview, time). */
const listRows = (page) =>
  page.$$eval(ROWS, (rows) => rows.map((element) => [element.getAttribute('data-qzchat-row-key'), element.innerText]));

const pageCalls = async (control) => (await control.calls()).filter((call) => call.chatMethod === 'messages/list');

/** Pictures of the page in both themes. */
async function pictures(page, name) {
  await page.screenshot({ path: artifactPath(`${name}-light.png`) });
  await page.locator('html').evaluate((element) => {
    element.setAttribute('data-theme', 'dark');
    element.setAttribute('data-theme-mode', 'dark');
    element.classList.add('dark');
  });
  await page.waitForTimeout(300); // colour transitions
  await page.screenshot({ path: artifactPath(`${name}-dark.png`) });
  await page.locator('html').evaluate((element) => {
    element.setAttribute('data-theme', 'light');
    element.setAttribute('data-theme-mode', 'light');
    element.classList.remove('dark');
  });
}

/** The notices on screen: toasts and the API alert. */
const notices = (page) => page.locator('[data-sonner-toast], .qz-ui-api-alert').count();

test('a refused send keeps its reason and text on a failed message; "Повторить" sends it, "Удалить" removes it; the row stays', async () => {
  await withWorld(sized, async ({ page, site, control }) => {
    const chat = 'SESSION-LIFE-03';
    await control.setState({ chats: lifelikeChats(), sendFailure: { err: REASON, err_code: 'channel_unavailable' } });
    await openFromList(page, site, chat);
    const before = await listRows(page);

    const cases = [
      { text: 'Заказ передан курьеру', then: 'retry', reason: REASON },
      { text: 'Второй ответ клиенту', then: 'remove', reason: REASON },
      // The gateway in front of the backend is down: our words, not its page.
      { text: 'Ответ без сервера', then: 'remove', reason: 'Ошибка сервера. Попробуйте позже.', gatewayDown: true },
    ];
    for (const { text, then, reason, gatewayDown } of cases) {
      if (gatewayDown) {
        await control.override({
          method: 'POST',
          path: '/api/Chat/message/send',
          status: 502,
          body: 'bad gateway',
          times: 1,
        });
      }
      await typeAndSend(page, text);
      const failed = page.locator(FAILED).filter({ hasText: text });
      await eventually(async () => assert.equal(await failed.count(), 1, text));
      assert.match(await failed.innerText(), new RegExp(reason));
      assert.equal(await page.locator('[data-sonner-toast]').count(), 0, 'no toast repeats the reason');
      assert.equal(await page.locator(`${SLOT} ${FIELD}`).inputValue(), '', 'the text lives in the failed message');
      assert.deepEqual(await listRows(page), before, 'the row neither moved nor changed its time');
      assert.ok((await notices(page)) <= 1, 'one notice at a time');

      if (then === 'retry') await pictures(page, 'send-refused');
      if (then === 'remove') {
        await failed.getByRole('button', { name: 'Удалить' }).click();
        await eventually(async () =>
          assert.equal(await page.locator('[data-message-id]', { hasText: text }).count(), 0),
        );
        assert.deepEqual(await listRows(page), before);
        continue;
      }
      await control.setState({ sendFailure: null });
      const sentBefore = (await sends(control)).length;
      await failed.getByRole('button', { name: 'Повторить' }).click();
      await eventually(async () => {
        const bubbles = page.locator('[data-message-id]', { hasText: text });
        assert.equal(await bubbles.count(), 1);
        assert.ok(Number(await bubbles.getAttribute('data-message-id')) > 0, 'the stored message took its place');
      });
      const resent = (await sends(control)).slice(sentBefore);
      assert.equal(resent.length, 1);
      assert.equal(resent[0].text, text);
      assert.equal(await page.locator(FAILED).count(), 0);
      // Now it was sent: the row shows it (and sorts by it).
      await eventually(async () => assert.match(await row(page, chat).innerText(), new RegExp(text)));
      await control.setState({ sendFailure: { err: REASON, err_code: 'channel_unavailable' } });
      before.splice(0, before.length, ...(await listRows(page)));
    }
  });
});

// Far up in two ways: the render window moved up over pages loaded from the newest one down, and a view opened at
// the first unread message, away from the newest page.
const farUp = [
  { name: 'scrolled up from the newest page', readState: null, newestShown: true, target: 7_000 },
  {
    name: 'opened at the first unread message and scrolled up',
    readState: { first_unread_chat_message_id: 3_000, unread_count: 7_001, last_chat_message_id: 10_000 },
    newestShown: false,
    target: 2_900,
  },
];

for (const { name, readState, newestShown, target } of farUp) {
  test(`a message sent while reading far up a 10,000-message chat shows at the bottom: ${name}`, async () => {
    await withWorld(sized, async ({ page, site, control }) => {
      const chat = 'SESSION-LONG-1';
      await control.setState({
        chats: [chatRecord(chat, 401)],
        messages: { [chat]: longChat(10_000) },
        messagePageSize: 200,
        nextMessageId: 10_001,
        readState: readState ? { [chat]: readState } : {},
      });
      await openFromList(page, site, chat);
      // Messages are on the page first: before the view renders, "the newest is not shown" holds trivially.
      await eventually(async () => {
        const shown = await renderedIds(page);
        assert.ok(shown.includes(readState?.first_unread_chat_message_id ?? 10_000), 'the opening page is shown');
        assert.equal(shown.includes(10_000), newestShown);
      });
      const up = await page.evaluate(travel, { selector: SCROLLER, edge: 'first', target, limitMs: 40_000 });
      assert.ok(up.reached <= target, `stopped at ${up.reached}`);
      assert.ok(!(await renderedIds(page)).includes(10_000), 'the newest messages are not on the page');

      // An older page is on its way (a slow backend) when the message goes out.
      await control.setState({ answerDelayMs: { 'messages/list': 1500 } });
      const pagesBefore = await pageCalls(control);
      await eventually(async () => {
        await page.$eval(SCROLLER, (box) => box.scrollTo(0, 0));
        assert.ok((await pageCalls(control)).length > pagesBefore.length, 'an older page was asked for');
      });
      const text = 'Ответ, набранный посреди истории';
      await typeAndSend(page, text);
      await eventually(async () => assert.ok((await pageCalls(control))[pagesBefore.length].released));
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const bubble = page.locator('[data-message-id]', { hasText: text });
      await eventually(async () => {
        assert.equal(await bubble.count(), 1);
        assert.ok(Number(await bubble.getAttribute('data-message-id')) > 0, 'the stored message is shown');
        assert.equal(await atBottom(page), true);
      });
      const ids = await renderedIds(page);
      assert.deepEqual(ids.slice(-2), [10_000, 10_001], 'the newest page ends with the sent message');
    });
  });
}
