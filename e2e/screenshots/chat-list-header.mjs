// Writes screenshots of the chat list header (tabs, channel toolbar, list views, tag chips), the search panel, the
// bots view with the working-hours bar, a bot's sessions, the invitation dialog and the public group dialog, a
// customer's featured strip, light and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { BINDINGS_PATH } from '../fake-backend/listHeader.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-shot0045';
const LIST = '[data-qzchat-list-root="true"]';
const world = (origin) => signedInHost(origin, PROFILE_ID, { title: 'Тестовый сервер' });

const settled = (page) =>
  page.evaluate(() =>
    document.fonts.ready.then(
      () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
    ),
  );

const launcher = [
  {
    renderer: 'channel_bindings.v1',
    launcher: {
      contract: 'channel_bindings',
      capabilities: { can_view: true },
      actions: { bootstrap: { method: 'POST', url: BINDINGS_PATH } },
    },
  },
];

const STATE = {
  chats: lifelikeChats(),
  listExtras: {
    unread_summary: { chats_count: 3, messages_count: 7, messages_count_capped: '7' },
    channel_facets: [
      { key: 'web', channel: 'web', title: 'Сайт', chats_count: 4, unread_messages_count: 2, connectors: [] },
      {
        key: 'telegram',
        channel: 'telegram',
        provider: 'bot',
        title: 'Telegram',
        chats_count: 5,
        unread_messages_count: 5,
        connectors: [],
      },
      { key: 'email', channel: 'email', title: 'Почта', chats_count: 1, connectors: [] },
    ],
    list_views: {
      items: [
        { code: 'all', label: 'Все диалоги', default: true },
        { code: 'mine', label: 'Мои' },
      ],
    },
    channel_health: {
      problem_count: 2,
      down: 1,
      connectors: [
        {
          title: 'Telegram · Магазин',
          key: 'telegram',
          state: 'down',
          human_text: 'Бот не отвечает на запросы',
          since: new Date(Date.now() - 42 * 60_000).toISOString(),
        },
        { title: 'ВКонтакте', key: 'vk', state: 'degraded', human_text: 'Сообщения приходят с задержкой' },
      ],
    },
    tags: [
      { id: 1, name: 'VIP', color: 'gold', count: 4 },
      { id: 2, name: 'Доставка', color: 'blue', count: 9 },
      { id: 3, name: 'Возврат', color: 'red', count: 2 },
      { id: 4, name: 'Опт', color: 'green', count: 3 },
      { id: 5, name: 'Новый клиент', color: 'purple', count: 6 },
      { id: 6, name: 'Жалоба', color: '#334155', count: 1 },
    ],
  },
  bots: [
    { code: 'SUPPORT', name: 'Поддержка', is_active: 1, is_entrypoint: 1, admin_actions: launcher },
    { code: 'SALES', name: 'Продажи', is_active: 1, effective_mode: 'suggested', admin_actions: [] },
    { code: 'NIGHT', name: 'Ночной бот', is_active: 0, admin_actions: [] },
  ],
  bindings: {
    SUPPORT: {
      contract: 'channel_bindings',
      items: [
        {
          connector: { channel_account_uuid: 'a1', channel: 'telegram', label: 'Магазин', username: 'shop_bot' },
          state: 'bound',
        },
        { connector: { channel_account_uuid: 'a2', channel: 'email', label: 'Почта' }, state: 'bound' },
      ],
    },
  },
  botSessions: {
    SUPPORT: lifelikeChats()
      .slice(0, 5)
      .map((chat) => ({ ...chat, bot_service_code: 'SUPPORT' })),
  },
  workingLines: [
    { bot_code: 'SUPPORT', name: 'Поддержка', open_now: true, open_until_text: 'до 18:00' },
    { bot_code: 'SALES', name: 'Продажи', open_now: false, opens_text: 'завтра в 9:00' },
  ],
  invites: {
    TOKEN45: {
      data: {
        token: 'TOKEN45',
        expires_at: '2027-01-31 18:00',
        max_uses: 20,
        uses_count: 12,
        session: { session_id: 'SESSION-LIFE-02', chat_name: 'Клуб покупателей', members_count: 128 },
        flags: { can_join: true },
      },
    },
  },
  publicGroups: {
    team: {
      session: { session_id: 'SESSION-LIFE-03', chat_name: 'Команда поддержки', members_count: 14 },
      flags: { can_join: true },
    },
  },
};

const written = [];
const shoot = async (page, name) => {
  await settled(page);
  await page.mouse.move(1200, 700);
  const file = artifactPath(name);
  await page.screenshot({ path: file });
  written.push(file);
};

for (const mode of ['light', 'dark']) {
  await withWorld(
    { host: world, browser: { colorScheme: mode, viewport: { width: 1280, height: 800 } } },
    async ({ page, site, control }) => {
      await control.setState(STATE);
      await page.goto(site.url);
      await page.evaluate((theme) => localStorage.setItem('theme', theme), mode);
      await page.reload();
      const list = page.locator(LIST);
      await list.getByRole('tab', { name: /Новые/ }).waitFor();
      await list.locator('[data-qzchat-facet="telegram"]').waitFor();
      await shoot(page, `list-header-${mode}.png`);

      const health = list.locator('[data-qzchat-channel-health]');
      await health.click();
      await page.getByRole('dialog', { name: 'Каналы с проблемами' }).waitFor();
      await settled(page);
      await page.screenshot({ path: artifactPath(`list-header-health-${mode}.png`) });
      written.push(artifactPath(`list-header-health-${mode}.png`));
      await page.keyboard.press('Escape');

      await list.getByRole('button', { name: 'Поиск', exact: true }).click();
      await page.locator('[data-qzchat-chat-list-search-input]').fill('Анна');
      await list.locator('[data-qzchat-row-key]').first().waitFor();
      // The rows settle after the search answer and their reorder animation.
      await page.waitForTimeout(1200);
      await shoot(page, `list-header-search-${mode}.png`);
      await list.getByRole('button', { name: 'Закрыть поиск' }).click();

      await list.getByRole('tab', { name: 'Боты' }).click();
      await list.getByRole('img', { name: 'Провайдер Магазин' }).waitFor();
      await shoot(page, `bots-view-${mode}.png`);
      await list.locator('[data-qzchat-bot-code="SUPPORT"]').click();
      await page.locator('[data-qzchat-bot-session-context="true"]').waitFor();
      await list.locator('[data-qzchat-row-key]').first().waitFor();
      await shoot(page, `bots-sessions-${mode}.png`);

      await page.goto(`${site.url}?invite=TOKEN45`);
      await page.getByRole('dialog', { name: 'Приглашение в группу' }).getByText('Ссылка активна').waitFor();
      await shoot(page, `invite-dialog-${mode}.png`);
      await page.getByText('Закрыть', { exact: true }).click();

      await page.goto(`${site.url}?g=Team`);
      await page.getByRole('dialog', { name: 'Публичная группа' }).getByText('14 участников').waitFor();
      await shoot(page, `public-group-dialog-${mode}.png`);
    },
  );
}

console.log(written.join('\n'));
