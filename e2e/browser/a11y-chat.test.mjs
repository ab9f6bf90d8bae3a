// Accessibility of the chat list and an open chat in both themes, signed in against the fake backend: axe-core
// finds nothing serious or critical (also with a row focused, when its pointer shortcuts show), and the row's texts,
// its unread badge, the bubbles' times and the focus outlines of a row and the composer keep WCAG AA contrast.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, conversation, conversationEvents } from '../fake-backend/messages.mjs';
import { unreadRecordOf } from '../fake-backend/reads.mjs';
import { contrastOf, seriousViolations, tabTo } from '../lib/a11y.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { withWorld } from '../lib/harness.mjs';
import { controlPageActivity } from '../lib/page-activity.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const THEMES = ['light', 'dark'];
const CHAT = 'SESSION-A11Y-1';
const ROW = (key) => `[data-qzchat-row-key="${key}"]`;
const WINDOW = '[data-qzchat-target="chat-window"]';

const world = {
  host: (origin) => signedInHost(origin, 'p-a11ychat1'),
  browser: { viewport: { width: 1440, height: 900 } },
};

/** The conversation of two days, read up to message 7: the others' 9 and 11 are unread under the separator. */
async function seed(control) {
  const messages = conversation();
  const state = {
    messages: { [CHAT]: messages },
    readState: {
      [CHAT]: {
        last_read_chat_message_id: 7,
        first_unread_chat_message_id: 9,
        unread_count: 2,
        last_chat_message_id: 11,
      },
    },
    timelineEvents: { [CHAT]: conversationEvents() },
  };
  const chat = chatRecord(CHAT, 451, {
    unread: unreadRecordOf({ ...state, chats: [] }, CHAT),
    last_message: messages.at(-1),
  });
  await control.setState({ ...state, chats: [chat, ...lifelikeChats()] });
}

function assertContrast(measured, { text, outline }, what) {
  if (text) assert.ok(measured.text >= text, `${what}: text ${measured.text} < ${text}`);
  if (outline) {
    assert.ok(measured.outlineWidth >= 2, `${what}: outline ${measured.outlineWidth}px`);
    assert.ok(measured.outline >= outline, `${what}: outline ${measured.outline} < ${outline}`);
  }
}

for (const theme of THEMES) {
  test(`chat list and an open chat, ${theme}: no serious findings; texts, badges and focus keep their contrast`, async () => {
    await withWorld(world, async ({ page, site, control, context }) => {
      await seed(control);
      // A blurred window marks nothing read: the badges and the unread separator stay for the checks.
      await controlPageActivity(context, { visible: true, focused: false });
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(ROW('SESSION-LIFE-03')).waitFor();
      assert.deepEqual(await seriousViolations(page), [], 'the chat list');

      // Rows of every kind: unread with a waiting mark and a pin, a handover badge with related chats, plain.
      for (const key of ['SESSION-LIFE-01', 'SESSION-LIFE-03', 'SESSION-LIFE-09']) {
        const row = page.locator(ROW(key));
        assertContrast(await contrastOf(row.locator('.qz-chat-row__date')), { text: 4.5 }, `${key} time`);
        assertContrast(await contrastOf(row.locator('.qz-chat-row__preview')), { text: 4.5 }, `${key} preview`);
      }
      for (const key of ['SESSION-LIFE-01', 'SESSION-LIFE-03', CHAT]) {
        const badge = page.locator(`${ROW(key)} .qz-chat-row__unread`);
        assertContrast(await contrastOf(badge), { text: 4.5 }, `${key} unread badge`);
      }
      const waiting = page.locator(`${ROW('SESSION-LIFE-01')} .qz-chat-row__waiting`);
      assertContrast(await contrastOf(waiting), { text: 4.5 }, 'waiting mark');

      // The list is one tab stop; its focused row shows an outline and its pointer shortcuts.
      const first = page.locator(ROW('SESSION-LIFE-01'));
      assert.ok(await tabTo(page, first));
      assertContrast(await contrastOf(first), { outline: 3 }, 'row focused');
      await page.locator(`${ROW('SESSION-LIFE-01')} .qz-chat-row__menu-button`).waitFor();
      assert.deepEqual(await seriousViolations(page), [], 'a focused row');

      await page.locator(ROW(CHAT)).click();
      await page.waitForSelector(`${WINDOW}[data-chat-status="success"] [data-chat-message-id="11"]`);
      await page.locator('[data-qzchat-unread-divider="true"]').waitFor();
      assert.deepEqual(await seriousViolations(page), [], 'the open chat');

      const active = page.locator(ROW(CHAT));
      assertContrast(await contrastOf(active.locator('.qz-chat-row__date')), { text: 4.5 }, 'active row time');
      assertContrast(await contrastOf(active.locator('.qz-chat-row__preview')), { text: 4.5 }, 'active row preview');
      // Message 9 is the other side's, 8 the operator's own.
      for (const id of [8, 9]) {
        const time = page.locator(`${WINDOW} [data-chat-message-id="${id}"] .qz-msg__time`).first();
        assertContrast(await contrastOf(time), { text: 4.5 }, `message ${id} time`);
      }
      const field = page.getByRole('textbox', { name: 'Сообщение' });
      await field.focus();
      const card = page.locator('.qz-composer-card');
      assertContrast(await contrastOf(card), { outline: 3 }, 'composer field focused');
    });
  });
}
