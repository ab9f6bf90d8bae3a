// Writes screenshots of the staff menu, the connector wizard's stages and provider steps, the bot access and bot
// provider dialogs and the chat app dialog, light and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { BINDINGS_PATH } from '../fake-backend/listHeader.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-shot0053';
const LIST = '[data-qzchat-list-root="true"]';
const DIALOG = '.qz-channel-connect-dialog__panel';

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
const item = (uuid, channel, label, username, state, extra = {}) => ({
  connector: { channel_account_uuid: uuid, channel, label, username },
  state,
  can_bind: true,
  can_unbind: true,
  ...extra,
});

const STATE = {
  users: {
    PAIRsession000000000001: { id: 7, person_id: OPERATOR_PERSON_ID, name: 'Оператор Пар', role: 'admin' },
  },
  chats: lifelikeChats(),
  bots: [
    { code: 'SUPPORT', name: 'Поддержка', is_active: 1, admin_actions: launcher },
    { code: 'SALES', name: 'Продажи', is_active: 1, admin_actions: launcher },
  ],
  bindings: {
    SUPPORT: {
      contract: 'channel_bindings',
      capabilities: { can_manage: true },
      actions: {
        bind: { method: 'POST', url: '/api/ChatBots/bindings/bind' },
        unbind: { method: 'POST', url: '/api/ChatBots/bindings/unbind' },
      },
      items: [
        item('a1', 'telegram', 'Магазин', 'shop_bot', 'bound'),
        item('a2', 'vk', 'Магазин VK', '', 'bound', { can_unbind: false }),
        item('a3', 'max', 'MAX Поддержка', 'max_support', 'unbound'),
      ],
    },
    SALES: { contract: 'channel_bindings', capabilities: { can_manage: true }, items: [] },
  },
  botSessions: { SUPPORT: lifelikeChats().slice(0, 4) },
  botAccess: {
    SUPPORT: [
      { role_id: 3, title: 'Старшие операторы', level: 'operate' },
      { role_id: 5, title: 'Аналитики', level: 'view' },
    ],
  },
  roles: [
    { role_id: 3, title: 'Старшие операторы' },
    { role_id: 5, title: 'Аналитики' },
    { role_id: 8, title: 'Стажёры' },
  ],
  connectors: [
    {
      id: 41,
      channel: 'telegram',
      provider: 'botapi',
      title: 'Магазин',
      username: 'shop_bot',
      status: 'ok',
      channel_account_uuid: 'a1',
      services_connected: [{ service: 'Chat', is_active: 1 }],
    },
    {
      id: 42,
      channel: 'telegram',
      provider: 'botapi',
      title: 'Доставка',
      status: 'needs_confirm',
      channel_account_uuid: 'a9',
    },
  ],
  appConnect: {
    server: { host: 'https://chat.example.org' },
    downloads: {
      platforms: [
        {
          key: 'linux',
          title: 'Linux',
          url: 'https://chat.example.org/apps/linux',
          version: '3.2.0',
          size_label: '84 МБ',
          min_os: 'Debian 12',
          available: true,
        },
        {
          key: 'windows',
          title: 'Windows',
          url: 'https://chat.example.org/apps/win',
          version: '3.2.0',
          size_label: '91 МБ',
          min_os: 'Windows 10',
          available: true,
        },
        {
          key: 'android',
          title: 'Android',
          url: 'https://chat.example.org/apps/android',
          version: '3.1.4',
          min_os: 'Android 9',
          available: true,
        },
        { key: 'ios', title: 'iOS', url: '', available: false },
      ],
    },
    connect: {
      qr_svg:
        '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 21 21"><rect width="21" height="21" fill="#fff"/><path d="M1 1h7v7H1zM13 1h7v7h-7zM1 13h7v7H1zM10 10h2v2h-2zM14 14h3v3h-3z"/></svg>',
      code: '482 913',
    },
  },
  connectorScript: {
    vkInspectToken: [
      {
        success: true,
        ok: true,
        can_send_messages: true,
        can_manage_callback: false,
        can_send_media: false,
        missing_media_permissions: ['photos', 'docs'],
        setup_mode: 'manual',
        group: { id: 123456, name: 'Магазин у дома', screen_name: 'shop_home' },
      },
    ],
  },
};

const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );
const written = [];
const shoot = async (page, name) => {
  await settled(page);
  await page.waitForTimeout(300);
  const file = artifactPath(name);
  await page.screenshot({ path: file });
  written.push(file);
};

async function wizardShots(page, mode) {
  await page.locator('[data-qzchat-chat-list-more-trigger]').click();
  await page.locator('[data-qzchat-channel-connect-trigger]').waitFor();
  await shoot(page, `connect-staff-menu-${mode}.png`);
  await page.locator('[data-qzchat-channel-connect-trigger]').click();
  const dialog = page.locator(DIALOG);
  await dialog.locator('[data-qzchat-provider-grid]').waitFor();
  await dialog.getByRole('button', { name: /Ещё/ }).click();
  await shoot(page, `connect-providers-${mode}.png`);
  await dialog.locator('[data-provider="telegram-bot"]').click();
  await dialog.getByRole('button', { name: 'Подключён' }).waitFor();
  await shoot(page, `connect-accounts-${mode}.png`);
  await dialog.getByRole('button', { name: 'Подключить новый Telegram' }).click();
  await dialog.getByLabel('Токен бота').fill('12:short');
  await shoot(page, `connect-telegram-bot-${mode}.png`);
  await dialog.getByRole('button', { name: 'Назад' }).click();
  await dialog.getByRole('button', { name: 'Назад' }).click();

  await dialog.locator('[data-provider="vk"]').click();
  await dialog.getByRole('button', { name: 'Подключить новый VK' }).click();
  await dialog.getByLabel('Токен сообщества').fill('vk1.a.fake-community-token-0000000000');
  await dialog.locator('[data-qzchat-vk-inspection]').waitFor();
  await shoot(page, `connect-vk-${mode}.png`);
  await dialog.getByRole('button', { name: 'Назад' }).click();
  await dialog.getByRole('button', { name: 'Назад' }).click();

  await dialog.locator('[data-provider="whatsapp"]').click();
  await dialog.getByRole('button', { name: 'Подключить новый WhatsApp' }).click();
  await shoot(page, `connect-whatsapp-form-${mode}.png`);
  await dialog.getByRole('button', { name: 'Получить QR-код' }).click();
  await dialog.getByRole('img', { name: 'QR-код для авторизации' }).waitFor();
  await shoot(page, `connect-whatsapp-qr-${mode}.png`);
  await dialog.getByRole('button', { name: 'Отмена' }).click();
  await dialog.getByRole('button', { name: 'Назад' }).click();

  await dialog.locator('[data-provider="telegram-user"]').click();
  await dialog.getByRole('button', { name: 'Подключить новый Telegram User' }).click();
  await dialog.locator('[data-qzchat-engine]').waitFor();
  await dialog.getByRole('button', { name: 'Войти по телефону' }).click();
  await shoot(page, `connect-telegram-user-${mode}.png`);
  await dialog.getByRole('button', { name: 'Назад' }).click();
  await dialog.getByRole('button', { name: 'Назад' }).click();

  await dialog.locator('[data-provider="avito"]').click();
  await dialog.getByRole('button', { name: 'Подключить новый Avito' }).click();
  await shoot(page, `connect-avito-${mode}.png`);
  await dialog.getByRole('button', { name: 'Назад' }).click();
  await dialog.getByRole('button', { name: 'Назад' }).click();

  await dialog.locator('[data-provider="telegram-bot"]').click();
  await dialog.getByRole('button', { name: 'Выбрать' }).click();
  await dialog.getByText('Канал подключён').waitFor();
  await shoot(page, `connect-success-${mode}.png`);
  await page.getByRole('button', { name: 'Готово' }).click();
}

async function botShots(page, mode) {
  const list = page.locator(LIST);
  await page.locator('[data-qzchat-chat-list-more-trigger]').click();
  await page.locator('[data-qzchat-bot-providers-trigger]').click();
  const providers = page.locator('[data-qzchat-bot-providers]');
  await providers.locator('.qz-bot-dialogs__chips').first().waitFor();
  await shoot(page, `bots-providers-directory-${mode}.png`);
  await providers.locator('.qz-bot-dialogs__chips').first().click();
  await page.locator('[data-qzchat-bot-providers="connected"]').waitFor();
  await shoot(page, `bots-providers-connected-${mode}.png`);
  await page.locator('.qz-bot-dialogs__provider').first().click();
  await page.getByRole('alertdialog').waitFor();
  await shoot(page, `bots-providers-unbind-${mode}.png`);
  await page.getByRole('button', { name: 'Отмена' }).click();
  await page.getByRole('button', { name: 'Закрыть' }).first().click();

  await list.getByRole('tab', { name: 'Боты' }).click();
  await list.locator('.qz-bots__add-provider').first().waitFor();
  await shoot(page, `bots-view-${mode}.png`);
  await list.locator('[data-qzchat-bot-code="SUPPORT"]').click();
  await page.locator('[data-qzchat-bot-access-trigger]').click();
  await page.locator('[data-qzchat-bot-access]').getByText('Старшие операторы (#3)').waitFor();
  await page.getByRole('button', { name: 'Роль' }).click();
  await page.getByPlaceholder('Поиск роли…').waitFor();
  await shoot(page, `bots-access-${mode}.png`);
  await page.keyboard.press('Escape');
}

async function appsShot(page, mode) {
  await page.locator('[data-qzchat-chat-list-more-trigger]').click();
  await page.locator('[data-qzchat-apps-trigger]').click();
  await page.locator('[data-qzchat-apps-dialog]').getByText('482 913').waitFor();
  await shoot(page, `apps-download-${mode}.png`);
}

for (const mode of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, PROFILE_ID, { title: 'Тестовый сервер' }),
      browser: { colorScheme: mode, viewport: { width: 1280, height: 860 } },
    },
    async ({ page, site, control }) => {
      await control.setState({ ...STATE, connectorScript: structuredClone(STATE.connectorScript) });
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      await page.locator('[data-qzchat-chat-list-more-trigger]').waitFor();
      await wizardShots(page, mode);
      await botShots(page, mode);
      await page.reload();
      await page.locator('[data-qzchat-chat-list-more-trigger]').waitFor();
      await appsShot(page, mode);
    },
  );
}
console.log(written.join('\n'));
