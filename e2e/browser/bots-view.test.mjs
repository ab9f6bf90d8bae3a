// The bots view against the fake backend: bots with their channel providers (a bootstrap address that is foreign
// or holds a backslash is never posted to), a bot's sessions paged from `botSessionsList`, the working-hours bar.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BINDINGS_PATH } from '../fake-backend/listHeader.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-bots0001';
const LIST = '[data-qzchat-list-root="true"]';
const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 760 } },
};

const launcher = (url) => [
  {
    renderer: 'channel_bindings.v1',
    launcher: {
      contract: 'channel_bindings',
      capabilities: { can_view: true, can_manage: true },
      actions: { bootstrap: { method: 'POST', url } },
    },
  },
];

const sessions = Array.from({ length: 60 }, (_, index) => ({
  session_id: `SESSION-BOT-${String(index + 1).padStart(3, '0')}`,
  type: 'private',
  chat_name: `Клиент ${index + 1}`,
  bot_service_code: 'SUPPORT',
}));

const STATE = {
  bots: [
    {
      code: 'SUPPORT',
      name: 'Поддержка',
      is_active: 1,
      effective_mode: 'suggested',
      admin_actions: launcher(BINDINGS_PATH),
    },
    { code: 'FOREIGN', name: 'Чужой', is_active: 1, admin_actions: launcher('https://elsewhere.invalid/api/x') },
    { code: 'SLASH', name: 'Косая', is_active: 1, admin_actions: launcher('/api/ChatBots\\bindings') },
    { code: 'OFF', name: 'Выключенный', is_active: 0, admin_actions: [] },
  ],
  bindings: {
    SUPPORT: {
      contract: 'channel_bindings',
      capabilities: { can_manage: true },
      items: [
        {
          connector: {
            channel_account_uuid: 'acc-1',
            channel: 'telegram',
            provider: 'bot',
            label: 'Магазин',
            username: 'shop_bot',
          },
          state: 'bound',
        },
      ],
    },
  },
  botSessions: { SUPPORT: sessions },
  workingLines: [{ bot_code: 'SUPPORT', name: 'Поддержка', open_now: false, opens_text: 'завтра в 9:00' }],
};

const chatCalls = async (control, method) =>
  (await control.calls()).filter((call) => call.chatMethod === method).map((call) => call.fields);

test("the bots view lists bots, posts only valid bootstrap addresses and pages a bot's sessions", async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState(STATE);
    await page.goto(site.url);
    const list = page.locator(LIST);
    await list.getByRole('tab', { name: 'Боты' }).click();
    await list.locator('[data-qzchat-bot-code="SUPPORT"]').waitFor();
    await list.getByRole('img', { name: 'Провайдер Магазин' }).waitFor();
    await list.getByText('Режим подсказок').waitFor();
    await list.locator('[data-qzchat-bot-code="OFF"]').getByText('Выключен', { exact: true }).waitFor();
    const bootstraps = (await control.calls()).filter((call) => call.path === BINDINGS_PATH);
    assert.deepEqual(
      bootstraps.map((call) => call.fields.bot_code),
      ['SUPPORT'],
      'only the bot with a valid address was asked',
    );
    assert.ok(!(await control.calls()).some((call) => /ChatBots\\|elsewhere/.test(call.path)));

    // The working-hours bar and its button.
    await list.getByText('закрыто · откроемся завтра в 9:00').waitFor();
    await list.getByRole('button', { name: 'Работаю сейчас' }).click();
    await list.getByRole('button', { name: 'Больше не на месте' }).waitFor();
    assert.deepEqual(
      (await chatCalls(control, 'scheduleOpenNow')).map((body) => body.bot_code),
      ['SUPPORT'],
    );

    await list.locator('[data-qzchat-bot-code="SUPPORT"]').click();
    await page.locator('[data-qzchat-bot-session-context="true"]').waitFor();
    await list.getByText('Клиент 1', { exact: true }).waitFor();
    // A bot's session rows have no row menu, also when pointed at.
    await list.getByText('Клиент 1', { exact: true }).hover();
    assert.equal(await list.locator('[data-qzchat-bot-sessions] .qz-chat-row__menu-button').count(), 0);
    await list.getByRole('button', { name: 'Показать ещё' }).click();
    await list.getByText('Клиент 60', { exact: true }).waitFor();
    const pages = await chatCalls(control, 'botSessionsList');
    assert.deepEqual(
      pages.map((body) => [body.bot_service_code, Number(body.page), Number(body.perPage)]),
      [
        ['SUPPORT', 1, 50],
        ['SUPPORT', 2, 50],
      ],
    );
    await eventually(async () => assert.equal(await list.getByRole('button', { name: 'Показать ещё' }).count(), 0));
    await page.getByRole('button', { name: 'Назад: Поддержка' }).click();
    await list.locator('[data-qzchat-bot-code="FOREIGN"]').waitFor();
  });
});

test('the bots view, its sessions and the invitation dialog, light and dark: no serious findings', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({
      ...STATE,
      invites: {
        T1: {
          data: {
            token: 'T1',
            max_uses: 3,
            uses_count: 1,
            session: { session_id: 'SESSION-DEMO-2', chat_name: 'Отдел продаж' },
            flags: { can_join: true },
          },
        },
      },
    });
    for (const theme of ['light', 'dark']) {
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      const list = page.locator(LIST);
      await list.getByRole('tab', { name: 'Боты' }).click();
      await list.getByRole('img', { name: 'Провайдер Магазин' }).waitFor();
      assert.deepEqual(await seriousViolations(page), [], `${theme}: the bots view`);
      await list.locator('[data-qzchat-bot-code="SUPPORT"]').click();
      await list.getByText('Клиент 1', { exact: true }).waitFor();
      assert.deepEqual(await seriousViolations(page), [], `${theme}: a bot's sessions`);
      await page.goto(`${site.url}?invite=T1`);
      await page.getByRole('dialog', { name: 'Приглашение в группу' }).getByText('Ссылка активна').waitFor();
      assert.deepEqual(await seriousViolations(page), [], `${theme}: the invitation dialog`);
      // Closing drops the pending token (kept otherwise until the next start).
      await page.getByText('Закрыть', { exact: true }).click();
      await page.getByRole('dialog').waitFor({ state: 'detached' });
    }
  });
});
