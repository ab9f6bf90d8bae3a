// The composer in the signed-in app page against the fake backend: sends from the surface, the socket going away,
// failed sends, drafts across reloads, the compose gate and the delivery channels. Until the chat window hosts
// it, the real composer slot is mounted by a bundled harness (e2e/pages/composer-harness.mjs) at the window's
// bottom, with the real store and the page's realtime connection.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { test, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { artifactPath, eventually, withWorld } from '../lib/harness.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const SHELL = '[data-qzchat-target="desktop-shell"]';
const FIELD = '[data-qzchat-target="composer-field"]';
const PROFILE_ID = 'p-fake0001';
const SESSION = 'PAIRsession000000000001';
const CHAT = 'SESSION-DEMO-1';

let harness = { js: '', css: '' };

before(async () => {
  const [result] = await build({
    configFile: false,
    root: ROOT,
    logLevel: 'error',
    define: { 'process.env.NODE_ENV': '"production"' },
    build: {
      write: false,
      minify: true,
      cssCodeSplit: false,
      lib: {
        entry: join(ROOT, 'e2e', 'pages', 'composer-harness.mjs'),
        formats: ['iife'],
        name: 'composerHarness',
        fileName: 'composer-harness',
      },
    },
  });
  harness = {
    js: result.output.find((item) => item.type === 'chunk').code,
    css: result.output
      .filter((item) => item.type === 'asset' && item.fileName.endsWith('.css'))
      .map((item) => String(item.source))
      .join('\n'),
  };
});

function world() {
  return {
    host: (origin) => ({
      profiles: [
        {
          id: PROFILE_ID,
          title: 'Fake',
          origin,
          source: { type: 'url', url: origin, fileName: null, lastHash: null },
          createdAt: '1',
          updatedAt: '1',
          lastUser: null,
        },
      ],
      activeProfileId: PROFILE_ID,
      sessions: { [PROFILE_ID]: { sessionToken: SESSION } },
    }),
  };
}

/** Loads the signed-in page, mounts the composer slot and opens the chat. */
async function openComposer(page, site, chat = CHAT) {
  await page.goto(site.url);
  await page.waitForSelector(SHELL);
  await page.addStyleTag({ content: harness.css });
  // Through the debugger rather than a script element: the page's script policy refuses inline scripts.
  await page.evaluate(harness.js);
  await page.evaluate((key) => window.__composerHarness.open(key), chat);
}

/** The timeline's copies of a message by client id: "placeholder" (negative id) or "stored". */
function copiesOf(page, clientId) {
  return page.evaluate(
    (id) =>
      Object.values(window.__composerHarness.store.getState().chatMessages.entities)
        .filter((message) => message.client_message_id === id)
        .map((message) => (message.id > 0 ? 'stored' : 'placeholder')),
    clientId,
  );
}

/** A request's fields without the session carrier the page adds. */
function fieldsOf(call) {
  const { qz_session: _carrier, ...fields } = call.fields;
  return fields;
}

async function sends(control) {
  return (await control.calls()).filter((call) => call.chatMethod === 'message/send').map((call) => call.fields);
}

test('Enter sends from the surface, Shift+Enter inserts a line; the field is free at once', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    const field = page.locator(FIELD);
    await field.waitFor();
    await field.click();
    await page.keyboard.type('Добрый день');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('Заказ готов');
    assert.equal(await field.inputValue(), 'Добрый день\nЗаказ готов');
    assert.equal((await sends(control)).length, 0);
    await page.keyboard.press('Enter');
    assert.equal(await field.inputValue(), '');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.text, 'Добрый день\nЗаказ готов');
    assert.equal(sent.session_id, CHAT);
    assert.match(sent.client_message_id, /^dezavu:[0-9a-f-]{36}$/);
    assert.equal(sent.meta.client_message_id, sent.client_message_id);
    await eventually(async () => assert.deepEqual(await copiesOf(page, sent.client_message_id), ['stored']));
  });
});

test('with the socket down a send still goes out, and the stored message takes its place when it returns', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    const connected = () => page.evaluate(() => window.__composerHarness.store.getState().wsEvents.connected);
    await eventually(async () => assert.equal(await connected(), true));
    await control.override({ method: 'POST', path: '/api/Websocket/ticket', status: 503, body: '{}', times: 3 });
    await control.drop();
    await eventually(async () => assert.equal(await connected(), false));

    await page.locator(FIELD).click();
    await page.keyboard.type('Пока нет связи');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);

    await eventually(async () => assert.equal(await connected(), true), { timeout: 30_000 });
    // One copy: the stored message took the placeholder's place.
    await eventually(async () => assert.deepEqual(await copiesOf(page, sent.client_message_id), ['stored']));
  });
});

test('a failed send puts the text back into the field and keeps its draft', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await openComposer(page, site);
    await control.override({ method: 'POST', path: '/api/Chat/message/send', status: 502, body: 'bad gateway' });
    const field = page.locator(FIELD);
    await field.click();
    await page.keyboard.type('Важный ответ');
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal(await field.inputValue(), 'Важный ответ'));
    const outbox = await page.evaluate(() => window.__composerHarness.outbox());
    assert.deepEqual(Object.keys(outbox), [], 'the failed placeholder is gone');
    // The draft survives a reload as well.
    await page.waitForTimeout(600);
    await openComposer(page, site);
    await eventually(async () => assert.equal(await page.locator(FIELD).inputValue(), 'Важный ответ'));
  });
});

test('a draft survives a reload and marks the chat in the draft index', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await openComposer(page, site);
    await page.locator(FIELD).click();
    await page.keyboard.type('Черновик ответа');
    await eventually(async () => {
      const summaries = await page.evaluate(() => window.__composerHarness.store.getState().chatDrafts.summaries);
      assert.equal(summaries[CHAT]?.preview, 'Черновик ответа');
    });
    await openComposer(page, site);
    await eventually(async () => assert.equal(await page.locator(FIELD).inputValue(), 'Черновик ответа'));
  });
});

test('the compose gate says why writing is refused and its action lifts the refusal', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({
      compose: {
        [CHAT]: {
          allowed: false,
          reason: 'conversation_not_taken',
          action: { endpoint: 'conversationTake', label: 'Взять диалог' },
        },
      },
    });
    await openComposer(page, site);
    const gate = page.locator('[data-qzchat-target="compose-gate"]');
    await gate.waitFor();
    assert.equal((await gate.locator('p').textContent()).trim(), 'Сначала возьмите диалог');
    assert.equal(
      await gate.locator('p').getAttribute('title'),
      'Диалог никем не ведётся — возьмите его, чтобы ответить.',
    );
    assert.equal(await page.locator(FIELD).count(), 0);
    await page.screenshot({ path: artifactPath('composer-gate-light.png') });
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.screenshot({ path: artifactPath('composer-gate-dark.png') });
    await page.evaluate(() => window.__composerHarness.theme('light'));

    await gate.getByRole('button', { name: 'Взять диалог' }).click();
    await page.locator(FIELD).waitFor();
    const take = (await control.calls()).find((call) => call.chatMethod === 'conversationTake');
    assert.deepEqual(fieldsOf(take), { session_id: CHAT });
    assert.equal(await page.locator(FIELD).getAttribute('placeholder'), 'Сообщение');
  });
});

test('choosing another delivery channel verifies the endpoint and opens the conversation of its route', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    const endpoint = (extra) => ({
      channel_account_uuid: 'acc-tg',
      channel: 'telegram',
      provider: 'tg-bot',
      kind: 'telegram_user',
      ...extra,
    });
    await control.setState({
      chats: [
        {
          session_id: CHAT,
          session_pk: 101,
          type: 'private',
          users: [
            { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 },
            { person_id: 21, identity_id: 321, user_name: 'Анна Клиентова', role: 'customer', active: 1 },
          ],
          endpoints: [
            endpoint({
              account: '@anna',
              title: 'Анна в Telegram',
              is_default: true,
              is_verified: true,
              endpoint_id: 5,
              transport_route_key: 'r-tg',
            }),
            endpoint({
              channel: 'whatsapp',
              provider: 'wa',
              kind: 'wa_user',
              account: '+79990000000',
              channel_account_uuid: 'acc-wa',
              transport_route_key: 'r-wa',
            }),
          ],
        },
        {
          session_id: 'SESSION-DEMO-WA',
          session_pk: 109,
          type: 'private',
          users: [{ person_id: 21, identity_id: 321, user_name: 'Анна Клиентова', role: 'customer', active: 1 }],
        },
      ],
      endpointPrecheck: {
        '+79990000000': { can_send: true, endpoint_id: 66, route_id: 4, transport_route_key: 'r-wa' },
      },
      endpointRoutes: { 66: 'SESSION-DEMO-WA' },
    });
    await openComposer(page, site);
    const pill = page.locator('[data-qzchat-delivery-channel-pill="true"]');
    await pill.waitFor();
    assert.equal(await pill.getAttribute('data-qzchat-delivery-channel'), 'telegram');
    await pill.click();
    await page.getByRole('dialog', { name: 'Каналы доставки' }).waitFor();
    await page.screenshot({ path: artifactPath('composer-channels-light.png') });
    await page.locator('[data-qzchat-delivery-channel-option="r-wa"]').click();
    await eventually(async () => {
      const chatId = await page.evaluate(() => window.__composerHarness.store.getState().chat.chatId);
      assert.equal(chatId, 'SESSION-DEMO-WA');
    });
    const calls = await control.calls();
    const precheck = calls.find((call) => call.chatMethod === 'endpoint/precheck');
    assert.deepEqual(fieldsOf(precheck), {
      session_id: CHAT,
      participant_identity_id: 321,
      identity_id: 321,
      channel_account_uuid: 'acc-wa',
      kind: 'wa_user',
      account: '+79990000000',
    });
    const resolve = calls.find((call) => call.chatMethod === 'session/resolveByRoute');
    assert.equal(resolve.fields.endpoint_id, 66);
    assert.equal(resolve.fields.route_id, 4);
    await page.getByText('Открыта переписка через whatsapp').waitFor();
  });
});

test('screenshots: the composer empty and with text, light and dark', async () => {
  await withWorld(world(), async ({ page, site }) => {
    await page.setViewportSize({ width: 1100, height: 720 });
    await openComposer(page, site);
    const field = page.locator(FIELD);
    await field.waitFor();
    await page.screenshot({ path: artifactPath('composer-empty-light.png') });
    await field.click();
    await page.keyboard.type('Здравствуйте! Ваш заказ собран.');
    await page.keyboard.press('Shift+Enter');
    await page.keyboard.type('Курьер приедет завтра с 10 до 14.');
    await page.screenshot({ path: artifactPath('composer-text-light.png') });
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.screenshot({ path: artifactPath('composer-text-dark.png') });
    await field.fill('');
    await page.locator('[data-qzchat-target="send-button"]:disabled').waitFor();
    await page.waitForTimeout(300); // the button's colour transition
    await page.screenshot({ path: artifactPath('composer-empty-dark.png') });
  });
});

test('screenshots: a group chat with the send-as choice, the audience, bot commands and a reply', async () => {
  await withWorld(world(), async ({ page, site, control }) => {
    await control.setState({
      chats: [
        {
          session_id: 'SESSION-GROUP-9',
          session_pk: 190,
          type: 'group',
          chat_name: 'Поддержка магазина',
          session_meta: {
            type: 'group',
            available_bot_senders: [{ identity_id: 4, label: 'Бот магазина', bot_service_code: 'SHOP' }],
            bot_commands: [
              { command: 'status', description: 'Статус заказа' },
              { command: 'Start Now!', description: 'Начать заново' },
            ],
          },
          users: [
            { person_id: 7, user_name: 'Оператор Пар', role: 'operator', active: 1 },
            { person_id: 21, userName: 'Анна Клиентова', role: 'customer', active: 1 },
            { person_id: 22, userName: 'Борис Покупатель', role: 'customer', active: 1 },
            { person_id: 23, userName: 'Вера Заказова', role: 'customer', active: 1 },
          ],
        },
      ],
    });
    await page.setViewportSize({ width: 1100, height: 720 });
    await openComposer(page, site, 'SESSION-GROUP-9');
    await page.locator(FIELD).waitFor();
    await page.evaluate(() =>
      window.__composerHarness.reply({ id: 12, userName: 'Анна Клиентова', text: 'Когда приедет курьер?' }),
    );
    await page.getByText('Клиенты').waitFor();
    assert.equal(
      await page.locator('.qz-composer-audience__names').textContent(),
      'Анна Клиентова, Борис Покупатель и ещё 1',
    );
    await page.getByRole('button', { name: 'Меню' }).click();
    await page.getByRole('menuitem', { name: /\/start_now/ }).waitFor();
    await page.screenshot({ path: artifactPath('composer-group-light.png') });
    await page.getByRole('button', { name: 'Меню' }).click();
    await page.getByRole('button', { name: 'Оператор' }).click();
    await page.getByRole('option', { name: 'Бот магазина' }).click();
    await page.evaluate(() => window.__composerHarness.theme('dark'));
    await page.locator(FIELD).click();
    await page.keyboard.type('Курьер будет через час');
    await page.screenshot({ path: artifactPath('composer-group-dark.png') });
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await sends(control)).length, 1));
    const [sent] = await sends(control);
    assert.equal(sent.reply_to, 12);
    assert.equal(sent.send_as, 'bot');
    assert.equal(sent.send_as_bot_identity_id, 4);
    assert.equal(sent.send_as_bot_service_code, 'SHOP');
  });
});
