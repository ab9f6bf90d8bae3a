// The chat list and the chat window on the built page, signed in against the fake backend: virtualised long lists,
// opening a chat from a row, a failed open with retry, the start route and a chat pushed by a realtime frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { manyChats } from '../lib/chat-fixtures.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-list0001';
const LIST = '[data-qzchat-list-root="true"]';
const SCROLL = '[data-qzchat-chat-list-scroll="true"]';
const ROW = '[data-qzchat-row-key]';
const WINDOW = '[data-qzchat-target="chat-window"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

const chatCalls = async (control, method) =>
  (await control.calls()).filter((call) => call.chatMethod === method).map((call) => call.fields);

test('2,000 chats page in and scroll with at most the visible rows plus overscan in the page', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({ chats: manyChats(2000) });
    await page.goto(site.url);
    await page.waitForSelector(`${LIST} ${ROW}`);
    const viewport = await page.$eval(SCROLL, (element) => element.clientHeight);
    // Rows are at least 76 px high and 2 px apart; six rows of overscan on each side, and the row that holds the
    // list's tab stop, which stays rendered wherever it is.
    const bound = Math.ceil(viewport / 78) + 1 + 2 * 6 + 1;
    // Scroll to the end every frame until the last chat is in the page, noting the most rows ever present.
    const { most, reached } = await page.evaluate(
      ({ scroll, row, last }) =>
        new Promise((resolve) => {
          const body = document.querySelector(scroll);
          let most = 0;
          const deadline = performance.now() + 40_000;
          const step = () => {
            body.scrollTop = body.scrollHeight;
            most = Math.max(most, document.querySelectorAll(row).length);
            const reached = document.querySelector(`[data-qzchat-row-key="${last}"]`) !== null;
            if (reached || performance.now() > deadline) resolve({ most, reached });
            else requestAnimationFrame(step);
          };
          step();
        }),
      { scroll: SCROLL, row: ROW, last: 'SESSION-BULK-02000' },
    );
    assert.ok(reached, 'the last chat was reached');
    assert.ok(most <= bound, `${most} rows in the page at most, ${bound} allowed`);
    assert.ok(most > 5, 'rows were rendered');
    const pages = await chatCalls(control, 'list');
    assert.ok(pages.length >= 100, `every page was asked for (${pages.length} requests)`);
    assert.equal(new Set(pages.map((body) => body.offset)).size >= 100, true, 'each page from its next offset');
    // Back at the top the first chat is there again, still with a bounded number of rows.
    await page.$eval(SCROLL, (element) => {
      element.scrollTop = 0;
    });
    await page.locator('[data-qzchat-row-key="SESSION-BULK-00001"]').waitFor();
    assert.ok((await page.locator(ROW).count()) <= bound);
  });
});

test('opening a chat from a row records its route and loads it; the row becomes the active one', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await page.goto(site.url);
    const row = page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]');
    await row.click();
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    await eventually(async () => assert.equal(await page.evaluate(() => window.location.hash), '#/c/SESSION-DEMO-1'));
    assert.equal(await row.getAttribute('aria-current'), 'true');
    assert.deepEqual(
      (await chatCalls(control, 'data')).map((body) => body.session_id),
      ['SESSION-DEMO-1'],
    );
    await page.waitForSelector('[data-qzchat-composer-slot="true"]', { state: 'attached' });
    await eventually(async () =>
      assert.ok((await chatCalls(control, 'watchTouch')).some((body) => body.scope === 'chat_session')),
    );
  });
});

test('a failed open shows the failed state; "Повторить попытку" loads the chat', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.override({
      method: 'POST',
      path: '/api/Chat/data',
      contentType: 'application/json',
      body: JSON.stringify({ success: false, err: 'Чат временно недоступен', err_code: 'unavailable' }),
      times: 1,
    });
    await page.goto(site.url);
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    const failed = page.locator('[data-qzchat-target="chat-window-error"]');
    await failed.getByText('Не удалось открыть чат').waitFor();
    await failed.getByText('Чат временно недоступен').waitFor();
    await failed.getByRole('button', { name: 'Повторить попытку' }).click();
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    assert.equal((await chatCalls(control, 'data')).length, 2);
  });
});

test('a start route #/c/… opens that chat after the first load when URL state mode is off', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await page.goto(`${site.url}?dezavu_url_state=0#/c/SESSION-DEMO-1`);
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    await page.waitForSelector('[data-qzchat-target="chat-column"][data-session-id="SESSION-DEMO-1"]');
    const calls = (await control.calls()).filter((call) => call.chatMethod === 'list' || call.chatMethod === 'data');
    assert.equal(calls[0].chatMethod, 'list', 'the list loads first');
    assert.deepEqual(calls.find((call) => call.chatMethod === 'data').fields.session_id, 'SESSION-DEMO-1');
  });
});

test('a pushed chat_new frame adds a row; the rows below it slide down', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await page.addInitScript(() => {
      window.rowSlides = [];
      const animate = Element.prototype.animate;
      Element.prototype.animate = function (...args) {
        const row = this.closest?.('[data-qzchat-row]');
        if (row) window.rowSlides.push(row.dataset.qzchatRow);
        return animate.apply(this, args);
      };
    });
    await page.goto(site.url);
    await page.waitForSelector('[data-qzchat-row-key="SESSION-DEMO-1"]');
    await eventually(async () => {
      const { sent } = await control.push({ type: 'ping' });
      assert.ok(sent > 0, 'the page holds a socket');
    });
    await control.push({
      type: 'chat_new',
      message: {
        session_id: 'SESSION-NEW-1',
        type: 'private',
        chat_name: 'Новый клиент',
        users: [{ person_id: 90, user_name: 'Новый клиент', role: 'customer', active: 1 }],
        last_message: { id: 1, text: 'Добрый день!', date: new Date().toISOString() },
      },
    });
    const row = page.locator('[data-qzchat-row-key="SESSION-NEW-1"]');
    await row.getByText('Добрый день!').waitFor();
    assert.equal(await page.locator(ROW).first().getAttribute('data-qzchat-row-key'), 'SESSION-NEW-1');
    await eventually(async () => assert.ok((await page.evaluate(() => window.rowSlides.length)) > 0));
  });
});

test('the rail opens the self chat; its window has no side panel and the panel toggle does nothing there', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await page.goto(site.url);
    await page.waitForSelector('[data-qzchat-row-key="SESSION-DEMO-1"]');
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('dezavu:desktop:toggle-chat-sidebar')));
    await page.waitForSelector('[data-qzchat-target="chat-sidebar"]');

    await page.evaluate(() => window.dispatchEvent(new CustomEvent('dezavu:desktop:select-self-chat')));
    await page.waitForSelector('[data-qzchat-target="chat-column"][data-session-id="SESSION-SELF-7"]');
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    assert.equal(await page.locator('[data-qzchat-target="chat-sidebar"]').count(), 0);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('dezavu:desktop:toggle-chat-sidebar')));
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal(await page.locator('[data-qzchat-target="chat-sidebar"]').count(), 0);
    assert.equal(await page.getByRole('separator', { name: 'Изменить ширину правой панели' }).count(), 0);
    assert.ok((await chatCalls(control, 'data')).some((body) => body.session_id === 'SESSION-SELF-7'));
  });
});

test('dragging the side panel edge widens the panel and gives the page its cursor back on release', async () => {
  await withWorld(world, async ({ page, site }) => {
    await page.goto(site.url);
    await page.locator('[data-qzchat-row-key="SESSION-DEMO-1"]').click();
    await page.waitForSelector(`${WINDOW}[data-chat-status="success"]`);
    await page.evaluate(() => window.dispatchEvent(new CustomEvent('dezavu:desktop:toggle-chat-sidebar')));
    const handle = page.getByRole('separator', { name: 'Изменить ширину правой панели' });
    await handle.waitFor();
    const before = Number(await handle.getAttribute('aria-valuenow'));
    const box = await handle.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 - 40, box.y + box.height / 2, { steps: 4 });
    assert.equal(await page.evaluate(() => document.body.style.cursor), 'col-resize');
    await page.mouse.up();
    await eventually(async () => assert.equal(Number(await handle.getAttribute('aria-valuenow')), before + 40));
    assert.equal(await page.evaluate(() => document.body.style.cursor), '');
  });
});
