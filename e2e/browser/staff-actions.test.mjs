// The staff menu against the fake backend: its entries, the bot providers (binding a free channel, declining an
// unbind), bot access for an administrator, the chat app dialog without published builds, and the entries that
// open the settings screens, support hours, groups and the site widget.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BIND_PATH, UNBIND_PATH } from '../fake-backend/connectors.mjs';
import { BINDINGS_PATH } from '../fake-backend/listHeader.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-staff0001';
const LIST = '[data-qzchat-list-root="true"]';
const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1200, height: 800 } },
};
const launcher = [
  {
    renderer: 'channel_bindings.v1',
    launcher: {
      contract: 'channel_bindings',
      capabilities: { can_view: true, can_manage: true },
      actions: { bootstrap: { method: 'POST', url: BINDINGS_PATH } },
    },
  },
];
const entry = (uuid, label, state) => ({
  connector: { channel_account_uuid: uuid, channel: 'telegram', label },
  state,
  can_bind: true,
  can_unbind: true,
});
const STATE = {
  users: { PAIRsession000000000001: { id: 7, person_id: OPERATOR_PERSON_ID, name: 'Оператор Пар', role: 'admin' } },
  bots: [{ code: 'SUPPORT', name: 'Поддержка', is_active: 1, admin_actions: launcher }],
  bindings: {
    SUPPORT: {
      contract: 'channel_bindings',
      capabilities: { can_manage: true },
      actions: { bind: { method: 'POST', url: BIND_PATH }, unbind: { method: 'POST', url: UNBIND_PATH } },
      items: [entry('a1', 'Магазин', 'bound'), entry('a2', 'Склад', 'unbound')],
    },
  },
  botSessions: { SUPPORT: [] },
  botAccess: { SUPPORT: [{ role_id: 3, title: 'Старшие', level: 'operate' }] },
  roles: [
    { role_id: 3, title: 'Старшие' },
    { role_id: 8, title: 'Стажёры' },
  ],
  appConnect: {
    server: { host: 'https://chat.example.org' },
    downloads: { platforms: [{ key: 'ios', title: 'iOS', url: 'javascript:alert(1)', available: false }] },
    connect: { qr_svg: '<svg xmlns="http://www.w3.org/2000/svg"/>', code: '11 22 33' },
  },
};

const menuTexts = async (page) => {
  await page.locator('[data-qzchat-chat-list-more-trigger]').click();
  const items = await page.locator('.qz-staff-menu [role="menuitem"]').allTextContents();
  return items;
};

test('the staff menu: entries, bot providers, bot access and the chat app dialog', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState(STATE);
    await page.goto(site.url);
    await page.locator('[data-qzchat-chat-list-more-trigger]').waitFor();
    await eventually(async () => assert.ok((await control.calls()).some((call) => call.chatMethod === 'botsList')));
    assert.deepEqual(await menuTexts(page), [
      'Настройки',
      'Подключить мессенджер',
      'Чат-боты',
      'Поддержка',
      'Группы',
      'Планировщик публикаций',
      'Чат виджет на сайт',
      'Приложение чата',
    ]);
    // "Группы" opens the chat list's groups window.
    await page.getByRole('menuitem', { name: 'Группы' }).click();
    const groups = page.getByRole('dialog', { name: 'Группы' });
    await groups.getByRole('tab', { name: 'Создать группу' }).waitFor();
    await page.keyboard.press('Escape');
    await groups.waitFor({ state: 'detached' });
    await page.locator('[data-qzchat-chat-list-more-trigger]').click();

    // Bot providers: the directory, a free channel bound, an unbind declined.
    await page.locator('[data-qzchat-bot-providers-trigger]').click();
    const dialog = page.locator('[data-qzchat-bot-providers]');
    await dialog.getByRole('button', { name: 'Добавить провайдер' }).click();
    await page.locator('[data-qzchat-bot-providers="available"]').waitFor();
    await page.getByRole('button', { name: 'Подключить: Склад' }).click();
    await page.getByText('Свободных провайдеров нет').waitFor();
    const binds = (await control.calls()).filter((call) => call.path === BIND_PATH);
    assert.deepEqual(
      binds.map((call) => [call.fields.bot_code, call.fields.channel_account_uuid]),
      [['SUPPORT', 'a2']],
    );
    await page.getByRole('button', { name: 'Назад к ботам' }).click();
    await dialog.locator('.qz-bot-dialogs__chips').click();
    await page.getByRole('button', { name: 'Отключить: Магазин' }).click();
    await page.getByRole('alertdialog').getByText('Отключить Магазин?').waitFor();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Отмена' }).click();
    assert.equal((await control.calls()).filter((call) => call.path === UNBIND_PATH).length, 0);
    await page.getByRole('button', { name: 'Закрыть' }).first().click();
    await dialog.waitFor({ state: 'detached' });

    // Bot access, from the open bot's bar.
    await page.locator(LIST).getByRole('tab', { name: 'Боты' }).click();
    await page.locator(`${LIST} [data-qzchat-bot-code="SUPPORT"]`).click();
    await page.locator('[data-qzchat-bot-access-trigger]').click();
    const access = page.locator('[data-qzchat-bot-access]');
    await access.getByText('Старшие (#3)').waitFor();
    await page.getByRole('button', { name: 'Роль' }).click();
    await page.getByPlaceholder('Поиск роли…').fill('стаж');
    await page.getByRole('option', { name: 'Стажёры (#8)' }).click();
    await page.getByRole('button', { name: 'Выдать' }).click();
    // The granted role's row (the role picker may still show the same name).
    await access.getByRole('cell', { name: 'Стажёры (#8)' }).waitFor();
    const grants = (await control.calls()).filter((call) => call.chatMethod === 'botAccessGrant');
    assert.deepEqual(
      grants.map((call) => [call.fields.bot_service_code, call.fields.role_id, call.fields.level]),
      [['SUPPORT', 8, 'view']],
    );
    await page.locator('.qz-bot-dialogs__footer').getByRole('button', { name: 'Закрыть' }).click();
    await access.waitFor({ state: 'detached' });

    // The chat app: no published build, the code still shown, no unsafe link anywhere.
    await page.locator('[data-qzchat-chat-list-more-trigger]').click();
    await page.locator('[data-qzchat-apps-trigger]').click();
    const apps = page.locator('[data-qzchat-apps-dialog]');
    await apps.getByText('Сборки приложения ещё не опубликованы.').waitFor();
    await apps.getByText('11 22 33').waitFor();
    await apps.getByText('chat.example.org', { exact: true }).waitFor();
    const hrefs = await apps.locator('a').evaluateAll((links) => links.map((link) => link.getAttribute('href')));
    assert.ok(
      hrefs.every((href) => /^https?:\/\//.test(href)),
      `links: ${hrefs.join(', ')}`,
    );
  });
});

test('the staff menu opens settings, support hours (also by event) and the site widget', async () => {
  await withWorld(world, async ({ page, site, control }) => {
    await control.setState({ canCreateGroup: false });
    await page.goto(site.url);
    await page.locator('[data-qzchat-chat-list-more-trigger]').waitFor();
    await eventually(async () => assert.ok((await control.calls()).some((call) => call.chatMethod === 'init')));
    assert.deepEqual(await menuTexts(page), [
      'Настройки',
      'Подключить мессенджер',
      'Поддержка',
      'Планировщик публикаций',
      'Чат виджет на сайт',
      'Приложение чата',
    ]);

    await page.getByRole('menuitem', { name: 'Настройки' }).click();
    const screen = page.locator('[data-qzchat-left-screen="settings"]');
    await screen.getByRole('heading', { name: 'Настройки' }).waitFor();
    await screen.getByRole('button', { name: 'Профиль и приватность' }).waitFor();
    await page.locator('[data-qzchat-left-close]').click();
    await screen.waitFor({ state: 'detached' });

    await page.locator('[data-qzchat-chat-list-more-trigger]').click();
    await page.locator('[data-qzchat-working-hours-trigger]').click();
    const hours = page.getByRole('dialog', { name: 'Поддержка' });
    await hours.getByRole('button', { name: /Все линии/ }).waitFor();
    await page.keyboard.press('Escape');
    await hours.waitFor({ state: 'detached' });
    // The event opens the same window with its line chosen.
    await page.evaluate(() =>
      window.dispatchEvent(new CustomEvent('qz:chat:working-hours', { detail: { botCode: 'sales' } })),
    );
    await eventually(async () =>
      assert.equal(await hours.locator('.qz-hours-editor-head__name').textContent(), 'Продажи'),
    );
    await page.keyboard.press('Escape');
    await hours.waitFor({ state: 'detached' });
    // Opened from the menu again, it starts from the list of lines.
    await page.locator('[data-qzchat-chat-list-more-trigger]').click();
    await page.locator('[data-qzchat-working-hours-trigger]').click();
    await hours.getByRole('button', { name: /Все линии/ }).waitFor();
    await page.keyboard.press('Escape');
    await hours.waitFor({ state: 'detached' });

    const lists = async () => (await control.calls()).filter((call) => call.chatMethod === 'list').length;
    const before = await lists();
    await page.locator('[data-qzchat-chat-list-more-trigger]').click();
    await page.locator('[data-qzchat-site-widget-trigger]').click();
    const widget = page.getByRole('dialog', { name: 'Чат-виджет на сайт' });
    await widget.waitFor();
    await page.keyboard.press('Escape');
    await widget.waitFor({ state: 'detached' });
    // Closing the editor reports a setup change, and the list is fetched again.
    await eventually(async () => assert.ok((await lists()) > before));
  });
});
