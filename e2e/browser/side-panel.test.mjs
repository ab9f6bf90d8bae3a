// The chat's side panel against the fake backend: the module tabs of an operator's private chat, the attachments
// tab's links, a group opening on its group tab, adding members (the mixed-group question), a refused time limit,
// and an invitation made without expiry or limit on the shareable origin.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-sidepane1';
const PRIVATE = 'SESSION-SIDE-1';
const GROUP = 'SESSION-SIDE-2';
const WINDOW = '[data-qzchat-target="chat-window"]';
const PANEL = '[data-qzchat-target="user-sidebar"]';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1360, height: 860 } },
};

function groupChat() {
  return chatRecord(GROUP, 602, {
    type: 'group',
    chat_name: 'Закупки',
    users: [
      {
        identity_id: 501,
        person_id: OPERATOR_PERSON_ID,
        user_name: 'Оператор Пар',
        role: 'operator',
        acl_role_code: 'owner',
        active: 1,
      },
      {
        identity_id: 502,
        person_id: 21,
        user_name: 'Анна Клиентова',
        role: 'customer',
        acl_role_code: 'member',
        active: 1,
      },
    ],
    acl_me: { acl_role_code: 'owner' },
    acl_capabilities: { manageMembers: true, manageRoles: true, manageChat: true },
    public_name: 'zakupki',
  });
}

async function seed(control) {
  await control.setState({
    modules: [{ name: 'QzClientProfile' }, { name: 'QzTask' }],
    chats: [
      chatRecord(PRIVATE, 601, {
        bot_runtime: { bot_service_code: 'support', effective_mode: 'suggested', is_active: 1, can_manage: true },
      }),
      groupChat(),
    ],
    messages: { [PRIVATE]: [message(1, 'Здравствуйте')], [GROUP]: [message(1, 'Всем привет')] },
    attachments: {
      [PRIVATE]: [
        { id: 1, type: 'img', name: 'фото.png', size: '12 КБ', small: '/files/1/small.png', url: '/files/1/photo.png' },
        { id: 2, type: 'file', name: 'счёт.pdf', size: '80 КБ', url: '/files/2/invoice.pdf' },
        { id: 3, type: 'file', name: 'заметка.txt', file: 'files/3/note.txt' },
      ],
    },
    directory: [
      { id: 31, person_id: 31, name: 'Ольга Покупатель', role: 'customer' },
      { id: 32, person_id: 32, name: 'Пётр Оператор', role: 'operator' },
    ],
  });
}

async function open(page, chat) {
  await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${chat}"]:not([data-chat-loading])`,
  );
}

async function openGroup(page) {
  await page.getByRole('button', { name: 'Группы (Ctrl/Cmd + Alt + 2)' }).click();
  await open(page, GROUP);
}

const tabNames = (page) => page.locator(`${PANEL} [role="tab"]`).allTextContents();
const selectedTab = (page) => page.locator(`${PANEL} [role="tab"][aria-selected="true"]`).textContent();
/** The bodies a Chat API method was called with, without the session carrier. */
const callsOf = async (control, method) =>
  (await control.calls())
    .filter((call) => call.chatMethod === method)
    .map(({ fields: { qz_session: _carrier, ...body } }) => body);

test('an operator sees the module tabs first; attachments open on the backend, a page-relative one does not', async () => {
  await withWorld(world, async ({ page, control, site, host, backend }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, PRIVATE);
    const toggle = page.getByRole('button', { name: 'Открыть правую панель' });
    await toggle.click();
    await page.getByRole('button', { name: 'Закрыть правую панель', pressed: true }).waitFor();
    // The module tabs come first in the server's order: the customer card, then the task module.
    await eventually(async () =>
      assert.deepEqual(await tabNames(page), ['Клиент', 'Задачи', 'Вложения', 'Профиль', 'Настройки']),
    );
    assert.equal(await selectedTab(page), 'Клиент');
    await page.getByRole('tab', { name: 'Задачи' }).click();
    await page.locator(`${PANEL} [data-qz-module="QzTask"]`).getByText(`session: ${PRIVATE} · role: user`).waitFor();

    await page.getByRole('tab', { name: 'Вложения' }).click();
    const grid = page.getByRole('list', { name: 'Вложения чата' });
    await grid.waitFor();
    const thumb = grid.locator('img').first();
    assert.equal(await thumb.getAttribute('src'), `${backend.origin}/files/1/small.png`);
    await grid.getByRole('button', { name: /счёт\.pdf/ }).click();
    await eventually(() =>
      assert.deepEqual(
        host.callsOf('plugin:opener|open_url').map((call) => call.payload.url),
        [`${backend.origin}/files/2/invoice.pdf`],
      ),
    );
    // A path the page would resolve against its own address is shown but not a link.
    assert.equal(await grid.getByRole('button', { name: /заметка/ }).count(), 0);
    await grid.getByText('заметка.txt').waitFor();
    assert.deepEqual(await callsOf(control, 'attachments'), [{ session_id: PRIVATE }]);

    // The bot may be managed here: its mode changes from the settings tab, and the state card follows.
    await page.getByRole('tab', { name: 'Настройки' }).click();
    await page.getByRole('radio', { name: 'Подсказка', checked: true }).waitFor();
    await page.getByRole('radio', { name: 'Авто-ответ' }).click();
    await page.getByRole('radio', { name: 'Авто-ответ', checked: true }).waitFor();
    await page.locator(PANEL).getByText('авто-ответ', { exact: true }).waitFor();
    assert.deepEqual(await callsOf(control, 'settings/bot/mode'), [{ session_id: PRIVATE, mode: 'answer' }]);

    await page.locator(PANEL).getByRole('button', { name: 'Закрыть правую панель' }).click();
    await page.locator(PANEL).waitFor({ state: 'detached' });
    await toggle.waitFor();

    // On a narrow layout the actions menu opens the panel over the chat, with its own close.
    await page.setViewportSize({ width: 900, height: 860 });
    await page.getByRole('button', { name: 'chat-actions' }).click();
    await page.getByRole('menuitem', { name: 'Информация' }).click();
    await page.locator(PANEL).getByRole('button', { name: 'Закрыть панель' }).click();
    await page.locator(PANEL).waitFor({ state: 'detached' });
  });
});

test('a group opens on its group tab without module tabs; adding asks the mixed-group question only for a customer', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await openGroup(page);
    await page.getByRole('button', { name: 'Открыть правую панель' }).click();
    await eventually(async () =>
      assert.deepEqual(await tabNames(page), ['Вложения', 'Профиль', 'Группа', 'Участники', 'Настройки']),
    );
    await eventually(async () => assert.equal(await selectedTab(page), 'Группа'));
    await page.locator('[data-qzchat-target="group-tab"]').getByRole('heading', { name: 'Закупки' }).waitFor();

    await page.getByRole('tab', { name: 'Участники' }).click();
    const members = page.locator('[data-qzchat-target="group-participants"]');
    await members.getByText('Анна Клиентова').waitFor();
    await members.getByRole('button', { name: 'Добавить' }).click();
    const dialog = page.getByRole('dialog', { name: 'Добавить участника или бота' });
    await dialog.getByRole('searchbox', { name: 'Поиск пользователя или бота' }).fill('Пётр');
    await dialog.getByRole('radio', { name: 'Добавить как оператора' }).click();
    await dialog.getByRole('button', { name: /Пётр Оператор/ }).click();
    await page.getByText('Участник добавлен').waitFor();
    assert.equal(await page.getByText(/смешанном group-чате/).count(), 0, 'no question for an operator');
    await members.getByText('Пётр Оператор').waitFor();

    await members.getByRole('button', { name: 'Добавить' }).click();
    await dialog.getByRole('searchbox', { name: 'Поиск пользователя или бота' }).fill('Ольга');
    await dialog.getByRole('button', { name: /Ольга Покупатель/ }).click();
    const question = page.getByText(/^Внимание: сейчас бэкенд не поддерживает доставку во внешние каналы/);
    await question.waitFor();
    await page.getByRole('button', { name: 'Отмена', exact: true }).click();
    await question.waitFor({ state: 'detached' });
    assert.equal((await callsOf(control, 'sessionParticipantAdd')).length, 1, 'a cancelled question adds nobody');
    await dialog.getByRole('button', { name: /Ольга Покупатель/ }).click();
    await page.getByRole('button', { name: 'Добавить', exact: true }).last().click();
    await members.getByText('Ольга Покупатель').waitFor();
    assert.deepEqual(await callsOf(control, 'sessionParticipantAdd'), [
      { session_id: GROUP, person_id: 32, role: 'operator' },
      { session_id: GROUP, person_id: 31, role: 'customer' },
    ]);
    await members.getByText('Ограничение доставки').waitFor();
  });
});

test('a time limit of 0 is refused; an invitation without expiry or limit carries neither and is shared on the origin', async () => {
  await withWorld(world, async ({ page, control, site, backend }) => {
    await seed(control);
    await page.goto(site.url);
    await openGroup(page);
    await page.getByRole('button', { name: 'Открыть правую панель' }).click();
    await page.getByRole('tab', { name: 'Участники' }).click();

    await page.getByRole('button', { name: 'Действия: Анна Клиентова' }).click();
    await page.getByRole('menuitem', { name: 'Ограничить отправку' }).click();
    const dialog = page.getByRole('dialog', { name: 'Ограничить отправку' });
    await dialog.getByLabel('Срок в секундах (необязательно)').fill('0');
    await dialog.getByRole('button', { name: 'Применить' }).click();
    await dialog.getByText('Срок должен быть положительным числом секунд').waitFor();
    await dialog.getByLabel('Срок в секундах (необязательно)').fill('');
    await dialog.getByLabel('Причина (необязательно)').fill('  спам  ');
    await dialog.getByRole('button', { name: 'Применить' }).click();
    await page.getByText('Мут применён').waitFor();
    await page.getByText('Мут (навсегда)').waitFor();
    assert.deepEqual(await callsOf(control, 'sessionParticipantMute'), [
      { session_id: GROUP, identity_id: 502, reason: 'спам' },
    ]);

    await page.getByRole('tab', { name: 'Группа' }).click();
    const tab = page.locator('[data-qzchat-target="group-tab"]');
    await tab.getByText('Ссылка‑приглашение', { exact: true }).click();
    await tab.getByText('Ссылки нет').waitFor();
    await tab.getByRole('button', { name: 'Создать / обновить' }).click();
    await page.getByText('Ссылка создана').waitFor();
    assert.deepEqual(await callsOf(control, 'sessionInviteLinkCreate'), [{ session_id: GROUP }]);
    const link = await tab.getByRole('textbox', { name: 'Ссылка‑приглашение группы' }).inputValue();
    assert.match(link, new RegExp(`^${backend.origin}/\\?invite=[0-9a-f]{12}$`));
    assert.deepEqual(await tab.locator('.qz-sidebar-pill').allTextContents(), [
      'Не истекает',
      'Без лимита',
      'Использовано: 0',
    ]);
  });
});

for (const theme of ['light', 'dark']) {
  test(`the group's tabs, ${theme}: no serious accessibility findings in the panel`, async () => {
    await withWorld(world, async ({ page, control, site }) => {
      await seed(control);
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await openGroup(page);
      await page.getByRole('button', { name: 'Открыть правую панель' }).click();
      const tab = page.locator('[data-qzchat-target="group-tab"]');
      await tab.getByText('Публичная ссылка', { exact: true }).click();
      await tab.getByText('Ссылка‑приглашение', { exact: true }).click();
      await tab.getByRole('textbox', { name: 'Имя группы (@username)' }).waitFor();
      assert.deepEqual(await seriousViolations(page, PANEL), []);
      await page.getByRole('tab', { name: 'Участники' }).click();
      await page.getByRole('button', { name: 'Действия: Анна Клиентова' }).waitFor();
      assert.deepEqual(await seriousViolations(page, PANEL), []);
    });
  });
}
