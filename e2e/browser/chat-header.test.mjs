// The chat window's header against the fake backend: the open chat's name and status, the typing line and its
// expiry, a group's status, the bot mode menu (with closing a handled request) and the back button.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-header001';
const PRIVATE = 'SESSION-HEAD-1';
const GROUP = 'SESSION-HEAD-2';
const HEADER = '.qz-chat-header';
const STATUS = `${HEADER} .qz-chat-header__status`;
const WINDOW = '[data-qzchat-target="chat-window"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};

async function seed(control) {
  const bot = { bot_service_code: 'support', effective_mode: 'answer', session_id: PRIVATE };
  const group = chatRecord(GROUP, 402, { type: 'group', chat_name: 'Склад' });
  group.users.push({ person_id: 31, user_name: 'Игорь', role: 'user', active: 1 });
  await control.setState({
    chats: [chatRecord(PRIVATE, 401, { bot_runtime: bot, bot_handled: true }), group],
    messages: { [PRIVATE]: [message(1, 'Здравствуйте')], [GROUP]: [message(1, 'Привет')] },
  });
}

async function open(page, chat) {
  await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${chat}"]:not([data-chat-loading])`,
  );
}

const typing = (extra) => ({
  type: 'chat_typing',
  message: { typing: { type: 'typing', session_id: PRIVATE, actor_type: 'user', actor_id: 21, ...extra } },
});

test('the header names the chat, shows typing until it expires and a group its members', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.clock.install();
    await page.goto(site.url);
    await open(page, PRIVATE);
    assert.equal(await page.locator(`${HEADER} .qz-chat-header__title`).textContent(), 'Анна Клиентова');
    assert.equal(await page.locator(STATUS).textContent(), 'Не в сети');

    await eventually(async () => assert.ok((await control.push(typing({}))).sent > 0, 'the page holds a socket'));
    await eventually(async () => assert.equal(await page.locator(STATUS).textContent(), 'Печатает…'));
    await page.clock.fastForward(6_000);
    assert.equal(await page.locator(STATUS).textContent(), 'Печатает…');
    await page.clock.fastForward(3_000);
    await eventually(async () => assert.equal(await page.locator(STATUS).textContent(), 'Не в сети'));

    // A TTL of 300 s counts as 60 s.
    await control.push(typing({ ttl_seconds: 300, action: 'upload_photo' }));
    await eventually(async () => assert.equal(await page.locator(STATUS).textContent(), 'Загружает фото…'));
    await page.clock.fastForward(55_000);
    assert.equal(await page.locator(STATUS).textContent(), 'Загружает фото…');
    await page.clock.fastForward(6_000);
    await eventually(async () => assert.equal(await page.locator(STATUS).textContent(), 'Не в сети'));

    await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
    await open(page, GROUP);
    assert.equal(await page.locator(`${HEADER} .qz-chat-header__title`).textContent(), 'Склад');
    assert.equal(await page.locator(STATUS).textContent(), 'Группа • 3 участника');
  });
});

test('the bot mode menu changes the mode and closes a handled request before the bot answers again', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, PRIVATE);
    const button = page.getByRole('button', { name: 'Режим бота в этом диалоге' });
    assert.equal(await button.getAttribute('data-bot-mode'), 'answer');

    await button.click();
    await page.getByRole('menuitem', { name: 'Выключен в этом диалоге' }).click();
    await eventually(async () => assert.equal(await button.getAttribute('data-bot-mode'), 'off'));

    await button.click();
    await page.getByRole('menuitem', { name: 'Отвечает клиенту' }).click();
    const dialog = page.getByRole('alertdialog');
    await dialog.waitFor();
    assert.match(await dialog.textContent(), /обращение нужно закрыть/);
    await dialog.getByRole('button', { name: 'Закрыть обращение' }).click();
    await eventually(async () => assert.equal(await button.getAttribute('data-bot-mode'), 'answer'));

    const calls = (await control.calls()).filter((call) => call.chatMethod?.startsWith('crmConversationWorkflow'));
    assert.deepEqual(
      calls.map((call) => [call.chatMethod, call.fields.state ?? null, call.fields.expected_revision ?? null]),
      [
        ['crmConversationWorkflow', null, null],
        ['crmConversationWorkflowSave', 'resolved', 1],
      ],
    );
  });
});

test('the back button leaves the chat for the list', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, PRIVATE);
    await page.getByRole('button', { name: 'Назад к списку чатов' }).click();
    await page.waitForSelector('[data-qzchat-target="chat-window-empty"]');
  });
});
