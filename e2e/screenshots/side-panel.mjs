// Writes screenshots of the chat's side panel, light and dark, into e2e/artifacts/: a private chat's module and
// attachments tabs, a group's members with the add dialog, the group tab with its invitation, and the bot
// settings, and the panel over the chat on a narrow window. Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { chatRecord, conversation } from '../fake-backend/messages.mjs';
import { mediaRenditions } from '../fake-backend/message-files.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { lifelikeChats } from '../lib/chat-fixtures.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PRIVATE = 'SESSION-SHOT-SIDE1';
const GROUP = 'SESSION-SHOT-SIDE2';

const picture = (id, seed, name) => ({ id, type: 'img', name, size: '240 КБ', ...mediaRenditions(seed, 800, 600) });

function seedState() {
  const bot = {
    bot_service_code: 'support',
    effective_mode: 'suggested',
    session_id: PRIVATE,
    is_active: 1,
    can_manage: true,
  };
  const group = chatRecord(GROUP, 982, {
    type: 'group',
    chat_name: 'Закупки — Север',
    users: [
      {
        identity_id: 501,
        person_id: OPERATOR_PERSON_ID,
        user_name: 'Оператор Пар',
        role: 'operator',
        acl_role_code: 'owner',
        active: 1,
        is_online: 1,
      },
      {
        identity_id: 502,
        person_id: 21,
        user_name: 'Анна Клиентова',
        role: 'customer',
        acl_role_code: 'member',
        active: 1,
        last_online_formatted: 'был(а) вчера',
      },
      {
        identity_id: 503,
        person_id: 22,
        user_name: 'Борис Петров',
        role: 'customer',
        acl_role_code: 'restricted',
        active: 1,
        is_muted: 1,
        muted_until: '12.01 18:00',
        mute_reason: 'Спам',
      },
      {
        identity_id: 504,
        person_id: 23,
        user_name: 'Вера Смирнова',
        role: 'operator',
        acl_role_code: 'admin',
        active: 1,
        is_online: 1,
      },
      { identity_id: 505, user_name: 'Склад-бот', role: 'bot', acl_role_code: 'bot', active: 1 },
      {
        identity_id: 506,
        person_id: 24,
        user_name: 'Григорий',
        role: 'customer',
        acl_role_code: 'banned',
        active: 1,
        is_banned: 1,
      },
    ],
    members_hidden: 0,
    comments_enabled: 1,
    public_name: 'zakupki_sever',
    public_join_enabled: 1,
    invite: {
      invite_url: '?invite=5f2a9c1d7e3b',
      token: '5f2a9c1d7e3b',
      expires_at: '2026-01-12 09:00:00',
      max_uses: 10,
      uses_count: 3,
      flags: {},
    },
    acl_me: { acl_role_code: 'owner' },
    acl_capabilities: { manageMembers: true, manageRoles: true, manageChat: true },
  });
  return {
    modules: [{ name: 'QzClientProfile' }, { name: 'QzTask' }],
    chats: [chatRecord(PRIVATE, 981, { bot_runtime: bot }), group, ...lifelikeChats()],
    messages: { [PRIVATE]: conversation(), [GROUP]: conversation() },
    attachments: {
      [PRIVATE]: [
        picture(1, 'fjord', 'фьорд.jpg'),
        picture(2, 'harbour', 'причал.jpg'),
        picture(3, 'meadow', 'луг.png'),
        { id: 4, type: 'file', name: 'Счёт №4821.pdf', size: '84 КБ', url: '/files/4/invoice.pdf' },
        { id: 5, type: 'file', name: 'Договор поставки.docx', size: '1,2 МБ', url: '/files/5/contract.docx' },
        { id: 6, type: 'file', name: 'Прайс.xlsx', size: '310 КБ', url: '/files/6/price.xlsx' },
        { id: 7, type: 'file', name: 'Архив фото.zip', size: '18 МБ', url: '/files/7/photos.zip' },
      ],
    },
    directory: [
      { id: 31, person_id: 31, name: 'Ольга Покупатель', role: 'customer' },
      { id: 32, person_id: 32, name: 'Ольга Оператор', role: 'operator' },
      { id: '@olga_helper', kind: 'bot', name: 'Ольга-помощник' },
      { id: '88', kind: 'bot', name: 'Ольга-бот', identity_id: 88 },
    ],
  };
}

async function settle(page) {
  await page.evaluate(() => Promise.all([...document.images].map((image) => image.decode().catch(() => undefined))));
  await page.mouse.move(5, 400);
  await page.waitForTimeout(400);
}

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotside1', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1360, height: 860 } },
    },
    async ({ page, site, control }) => {
      await control.setState(seedState());
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${PRIVATE}"]`).click();
      await page.getByRole('button', { name: 'Открыть правую панель' }).click();
      await page.getByRole('tab', { name: 'Задачи' }).click();
      await page.locator('[data-qz-module="QzTask"]').waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-module-${theme}.png`) });
      await page.getByRole('tab', { name: 'Вложения' }).click();
      await page.getByRole('list', { name: 'Вложения чата' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-files-${theme}.png`) });
      await page.getByRole('tab', { name: 'Настройки' }).click();
      await page.getByText('Состояние бота').waitFor();
      await page.getByText('Дебаг').click();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-settings-${theme}.png`) });

      await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
      await page.locator(`[data-qzchat-row-key="${GROUP}"]`).click();
      await page.locator('[data-qzchat-target="group-tab"]').waitFor();
      const tab = page.locator('[data-qzchat-target="group-tab"]');
      await tab.getByText('Ссылка‑приглашение', { exact: true }).click();
      await tab.getByText('Публичная ссылка', { exact: true }).click();
      await tab.getByText('Использовано: 3').waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-group-${theme}.png`) });
      await page.locator('.qz-sidebar__content').evaluate((element) => element.scrollTo(0, 1e6));
      await page.waitForTimeout(200);
      await page.screenshot({ path: artifactPath(`side-panel-group-end-${theme}.png`) });

      await page.getByRole('tab', { name: 'Участники' }).click();
      await page.locator('[data-qzchat-target="group-participants"]').getByText('Борис Петров').waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-members-${theme}.png`) });
      await page.getByRole('button', { name: 'Действия: Борис Петров' }).click();
      await page.getByRole('menuitem', { name: 'Роль в чате' }).hover();
      await page.waitForTimeout(300);
      await page.screenshot({ path: artifactPath(`side-panel-member-menu-${theme}.png`) });
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await page.getByRole('button', { name: 'Добавить', exact: true }).click();
      await page.getByRole('searchbox', { name: 'Поиск пользователя или бота' }).fill('Ольга');
      await page.getByRole('button', { name: /Ольга Покупатель/ }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-add-${theme}.png`) });
      await page.getByRole('button', { name: 'Закрыть', exact: true }).last().click();
      await page.setViewportSize({ width: 900, height: 760 });
      await page.getByRole('button', { name: 'Закрыть панель' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`side-panel-overlay-${theme}.png`) });
    },
  );
}
