// The in-chat search against the fake backend: Ctrl+F, the one-character rule, pages counted with a repeated
// message once, stepping to the newest hit, and the local fallback when the backend search fails.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-search001';
const CHAT = 'SESSION-SEARCH-1';
const WINDOW = '[data-qzchat-target="chat-window"]';
const COUNTER = 'button[aria-label="Список найденных сообщений"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};

// Five messages about a delivery among others.
const MESSAGES = Array.from({ length: 12 }, (_, index) => {
  const id = index + 1;
  return message(id, id % 2 === 0 && id <= 10 ? `Доставка номер ${id}` : `Обычное сообщение ${id}`);
});

// The state is in place before the page loads: a list read before it would stay empty.
async function openChat(page, control, site, extra = {}) {
  await control.setState({ chats: [chatRecord(CHAT, 601)], messages: { [CHAT]: MESSAGES }, ...extra });
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.waitForSelector(`${WINDOW}[data-chat-status="success"] [data-chat-message-id="12"]`);
}

const searches = async (control) => (await control.calls()).filter((call) => call.chatMethod === 'messages/search');

test('one character searches nothing; pages count a repeated message once; stepping starts at the newest', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await openChat(page, control, site, { searchPageSize: 3 });
    await page.keyboard.press('Control+f');
    const field = page.getByRole('searchbox', { name: 'Поиск в чате' });
    await field.waitFor();
    assert.equal(await field.evaluate((node) => node === document.activeElement), true);

    await field.pressSequentially('д');
    await page.getByText('Минимум 2 символа').waitFor();
    // Typing fast: the rest of the word key by key within one task, so no pause of the page's can split it.
    await field.evaluate((node, rest) => {
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
      for (const letter of rest) {
        setValue.call(node, node.value + letter);
        node.dispatchEvent(new Event('input', { bubbles: true }));
      }
    }, 'оставка');
    await eventually(async () => assert.equal(await page.locator(COUNTER).textContent(), '1 / 3+'));
    // Typing fast asks once, for the whole word.
    assert.deepEqual(
      (await searches(control)).map((call) => call.fields.q),
      ['доставка'],
    );

    await page.locator(COUNTER).click();
    await page.getByRole('button', { name: 'Показать ещё' }).click();
    await eventually(async () => assert.equal(await page.locator(COUNTER).textContent(), '1 / 5'));

    await field.press('Enter');
    await eventually(async () => assert.equal(await page.locator(COUNTER).textContent(), '1 / 5'));
    await page.waitForSelector(
      '[data-chat-message-id="10"].qz-msg--search-active, .qz-msg--search-active[data-chat-message-id="10"]',
    );
    await field.press('Shift+Enter');
    await eventually(async () => assert.equal(await page.locator(COUNTER).textContent(), '5 / 5'));

    await page.keyboard.press('Escape');
    await page.locator('.qz-chat-header').waitFor();
  });
});

test('a failing backend search shows the loaded messages marked "локально"', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await openChat(page, control, site, { searchFails: true });
    await page.getByRole('button', { name: 'Поиск в чате' }).click();
    await page.getByRole('searchbox', { name: 'Поиск в чате' }).fill('доставка');
    await eventually(async () => assert.equal(await page.locator(COUNTER).textContent(), '1 / 5'));
    await page.locator(COUNTER).click();
    assert.equal(await page.locator('.qz-chat-search__match--local').count(), 5);
  });
});
