// Read tracking in the built page, signed in against the fake backend: the unread messages of an opened chat are
// marked read in one batch once they are in view and the row's unread badge falls; a hidden or blurred window sends
// nothing until it is shown and focused again.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { unreadRecordOf } from '../fake-backend/reads.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { controlPageActivity, setPageActivity } from '../lib/page-activity.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-reads0001';
const CHAT = 'SESSION-READ-1';
const ROW = `[data-qzchat-row-key="${CHAT}"]`;
const BADGE = `${ROW} .qz-chat-row__unread`;
const WINDOW = '[data-qzchat-target="chat-window"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};

// Messages 1-2 were read before; 3-7 are new, 5 is the operator's own.
const MESSAGES = [1, 2, 3, 4, 5, 6, 7].map((id) => message(id, `Сообщение ${id}`, { own: id === 5 }));
const RECEIPT_IDS = [1, 2, 3, 4, 6, 7];

async function seed(control) {
  const state = {
    messages: { [CHAT]: MESSAGES },
    readState: { [CHAT]: { last_read_chat_message_id: 2 } },
    chats: [],
  };
  const chat = chatRecord(CHAT, 301, { unread: unreadRecordOf(state, CHAT) });
  await control.setState({ ...state, chats: [chat] });
  assert.equal(chat.unread.count, 4);
}

const readCalls = async (control) =>
  (await control.calls()).filter(
    (call) => call.chatMethod === 'messages/read' || call.chatMethod === 'sessionMarkRead',
  );

async function openChat(page) {
  await page.locator(ROW).click();
  await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
  await page.waitForSelector('[data-chat-message-id="7"]');
}

/** A call's body without the session carrier the page adds to every body. */
const bodyOf = (call) => {
  const { qz_session: _carrier, ...body } = call.fields;
  // Receipts go in the order the messages were seen, which the test does not fix.
  if (Array.isArray(body.message_ids)) body.message_ids = [...body.message_ids].sort((a, b) => a - b);
  return body;
};

async function expectOneBatch(page, control) {
  await eventually(async () => assert.equal(await page.locator(BADGE).count(), 0, 'the unread badge fell'));
  const calls = await readCalls(control);
  assert.deepEqual(
    calls.map((call) => [call.chatMethod, bodyOf(call)]),
    [
      // Receipts for every message of the other side on screen, the pointer up to the newest of them.
      ['messages/read', { session_id: CHAT, message_ids: RECEIPT_IDS }],
      ['sessionMarkRead', { session_id: CHAT, unread_summary_mode: 'omit', up_to_chat_message_id: 7 }],
    ],
  );
}

test('opening a chat with unread messages marks them read in one batch and the row badge falls', async () => {
  await withWorld(world, async ({ page, control, site, context }) => {
    await seed(control);
    await controlPageActivity(context, { visible: true, focused: true });
    await page.goto(site.url);
    await eventually(async () => assert.equal(await page.locator(BADGE).textContent(), '4'));
    await openChat(page);
    await expectOneBatch(page, control);
  });
});

test('a hidden or blurred window sends nothing; shown and focused, the messages on screen are marked read', async () => {
  await withWorld(world, async ({ page, control, site, context }) => {
    await seed(control);
    await controlPageActivity(context, { visible: true, focused: false });
    await page.goto(site.url);
    await openChat(page);
    await setPageActivity(page, { visible: false, focused: true });
    // Three debounce windows: a tracker that sent while inactive would have sent by now.
    await page.waitForTimeout(1500);
    assert.deepEqual(await readCalls(control), [], 'nothing is sent while hidden or blurred');
    assert.equal(await page.locator(BADGE).textContent(), '4');
    await setPageActivity(page, { visible: true, focused: true });
    await expectOneBatch(page, control);
  });
});
