// The chat header's actions menu against the fake backend: clearing an own chat, what an outside chat offers, a
// group owner who may not leave, and leaving a group.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-actions01';
const OWN = 'SESSION-ACT-1';
const OUTSIDE = 'SESSION-ACT-2';
const GROUP = 'SESSION-ACT-3';
const WINDOW = '[data-qzchat-target="chat-window"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};

async function seed(control, { groupOwner = false } = {}) {
  const group = chatRecord(GROUP, 503, {
    type: 'group',
    chat_name: 'Склад',
    acl_me: groupOwner ? { acl_role_code: 'owner' } : null,
  });
  await control.setState({
    chats: [
      chatRecord(OWN, 501),
      chatRecord(OUTSIDE, 502, {
        providerCode: 'telegram',
        users: [{ person_id: 41, user_name: 'Олег Внешний', role: 'customer', active: 1 }],
      }),
      group,
    ],
    messages: {
      [OWN]: [message(1, 'Первое'), message(2, 'Второе')],
      [OUTSIDE]: [message(1, 'Привет')],
      [GROUP]: [message(1, 'Всем')],
    },
  });
}

async function open(page, chat) {
  await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${chat}"]:not([data-chat-loading])`,
  );
}

/** The menu's items, read with the menu open and closed again. */
async function menuItems(page) {
  await page.getByRole('button', { name: 'chat-actions' }).click();
  await page.getByRole('menu').waitFor();
  const names = await page.getByRole('menuitem').allTextContents();
  await page.keyboard.press('Escape');
  await page.getByRole('menu').waitFor({ state: 'detached' });
  return names;
}

/** Whether the page's message cache holds a snapshot of `chat` (any database of the page with a sessions store). */
const snapshotStored = (page, chat) =>
  page.evaluate(async (key) => {
    for (const { name } of await indexedDB.databases()) {
      const db = await new Promise((resolve) => {
        const request = indexedDB.open(name);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
      });
      if (!db?.objectStoreNames.contains('sessions')) continue;
      const found = await new Promise((resolve) => {
        const request = db.transaction('sessions').objectStore('sessions').get(key);
        request.onsuccess = () => resolve(Boolean(request.result));
        request.onerror = () => resolve(false);
      });
      db.close();
      if (found) return true;
    }
    return false;
  }, chat);

async function choose(page, name) {
  await page.getByRole('button', { name: 'chat-actions' }).click();
  await page.getByRole('menuitem', { name }).click();
}

test('clearing an own chat empties its timeline; an outside chat offers no clearing', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, OWN);
    await page.waitForSelector('[data-chat-message-id="2"]');
    // As at a person's pace: the chat's messages are in the page's cache before the clearing.
    await eventually(async () => assert.equal(await snapshotStored(page, OWN), true), { timeout: 15000 });
    assert.deepEqual(await menuItems(page), ['Экспорт истории чата', 'Очистить чат']);
    await choose(page, 'Очистить чат');
    await page.getByRole('button', { name: 'Очистить' }).click();
    await page.getByText('Чат очищен').waitFor();
    await page.waitForSelector('[data-chat-message-id="2"]', { state: 'detached' });
    assert.equal(await snapshotStored(page, OWN), false, 'the cached copy went with the history');
    const calls = (await control.calls()).filter((call) => call.chatMethod === 'sessionClearHistory');
    assert.deepEqual(
      calls.map((call) => call.fields.session_id),
      [OWN],
    );

    await open(page, OUTSIDE);
    assert.deepEqual(await menuItems(page), ['Экспорт истории чата']);
  });
});

test('a group owner is told to hand over first; a member leaves and the group goes', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control, { groupOwner: true });
    await page.goto(site.url);
    await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
    await open(page, GROUP);
    await eventually(async () =>
      assert.deepEqual(await menuItems(page), ['Экспорт истории чата', 'Выйти из группы', 'Удалить группу']),
    );
    await choose(page, 'Выйти из группы');
    await page.getByText('Владелец не может выйти. Сначала передайте владение или удалите группу.').waitFor();
    assert.equal((await control.calls()).filter((call) => call.chatMethod === 'sessionLeave').length, 0);
  });
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
    await open(page, GROUP);
    assert.deepEqual(await menuItems(page), ['Экспорт истории чата', 'Выйти из группы']);
    await choose(page, 'Выйти из группы');
    await page.getByRole('button', { name: 'Выйти', exact: true }).click();
    await page.getByText('Вы вышли из группы').waitFor();
    await page.waitForSelector('[data-qzchat-target="chat-window-empty"]');
    await page.waitForSelector(`[data-qzchat-row-key="${GROUP}"]`, { state: 'detached' });
  });
});

test('an archive export resumes its progress after a reload and is saved when the job completes', async () => {
  await withWorld(world, async ({ page, control, site, host }) => {
    await seed(control);
    await control.setState({ exportPlan: { statuses: ['running'], rows: 2 } });
    await page.goto(site.url);
    await open(page, OWN);
    await choose(page, 'Экспорт истории чата');
    await page.getByRole('button', { name: 'Выгрузить' }).click();
    await page.getByText('Готовим архив переписки… 50% · 2 сообщ.').waitFor();

    await page.reload();
    await open(page, OWN);
    await page.getByText('Готовим архив переписки… 50% · 2 сообщ.').waitFor();
    await control.setState({ exportPlan: { statuses: ['completed'], rows: 2 } });
    // In the desktop shell the archive the page holds goes to the shell's download under a cleaned name; the shell
    // then reports the download, which this test does in its place.
    await eventually(() => assert.equal(host.callsOf('plugin:download|start').length, 1));
    const [start] = host.callsOf('plugin:download|start');
    assert.match(start.payload.url, /^blob:/);
    assert.match(start.payload.name, /\.zip$/);
    await page.evaluate((url) => {
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'started' });
      window.__fakeHostEmit('qz-chat-download', { url, phase: 'finished', success: true, path: '/home/u/a.zip' });
    }, start.payload.url);
    await page.getByText('Архив переписки готов').waitFor();
    const creates = (await control.calls()).filter((call) => call.chatMethod === 'messagesExportJobCreate');
    assert.deepEqual(
      creates.map((call) => call.fields.session_id),
      [OWN],
    );
  });
});
