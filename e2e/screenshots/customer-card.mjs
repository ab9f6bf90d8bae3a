// Writes screenshots of the customer card and history side modules, light and dark, into e2e/artifacts/: the
// card with its contacts (the add form open), visit and technical data, the person data dialog, and the history with a call and a message
// and its technical details popover.
// Needs the built page in dist-desktop/. Pictures to look at, not a test.
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { artifactPath, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-SHOT-CUST1';

function seedState() {
  return {
    modules: [{ name: 'QzClientProfile' }, { name: 'QzCrmHistory' }],
    chats: [
      chatRecord(CHAT, 991, {
        users: [
          { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
          { person_id: 21, user_name: 'Иван Петров', role: 'customer', active: 1 },
          { person_id: 22, user_name: 'Мария Сидорова', role: 'customer', active: 1 },
        ],
      }),
    ],
    messages: { [CHAT]: [message(1, 'Добрый день, где мой заказ?')] },
    customers: {
      21: {
        user: {
          id: 21,
          public_name: 'Иван Петров',
          first_name: 'Иван',
          last_name: 'Петров',
          middle_name: 'Сергеевич',
          is_online: 1,
        },
        profile: { description: 'Постоянный клиент, предпочитает связь в мессенджере.', birthday: '1990-05-17' },
        summary: { first_seen_at_formatted: '5 января 2026' },
        identities: [
          { id: 1, provider: 'telegram', external_id: '5550001', username: 'ivan_petrov12' },
          { id: 2, provider: 'site', external_id: 'v-8812' },
        ],
        contacts: [
          { id: 1, kind: 'phone', value: '+7 912 345-67-89', label: 'рабочий', preferred: true, is_active: 1 },
          { id: 2, kind: 'email', value: 'ivan@example.ru', label: '', preferred: false, is_active: 0 },
          { id: null, kind: 'telegram', value: '@ivan_petrov12', source: 'contact_request' },
        ],
        endpoints: [{ id: 1, endpoint_key: 'tg:5550001', connector: { title: 'Telegram-бот' }, state: 'active' }],
      },
    },
    visits: {
      [CHAT]: {
        page: { url: 'https://shop.example/catalog/boots', title: 'Ботинки зимние — каталог' },
        referrer: { url: 'https://search.example/?q=boots', utm: { utm_source: 'mail', utm_campaign: 'winter' } },
        environment: { timezone: 'Europe/Moscow', viewport: { width: 1280, height: 720 }, language: 'ru' },
      },
    },
    customerHistory: {
      21: [
        {
          items: [
            {
              id: 'c1',
              kind: 'call',
              status: 'ANSWERED',
              summary: 'Оператор: Ольга · Длительность: 01:20 · Клиент: +79001234567 · входящий',
              occurred_at: '2026-03-04 10:11:12',
              direction: 'in',
            },
            {
              id: 'c2',
              kind: 'call',
              status: 'NOANSWER',
              summary: 'Оператор: Ольга · Длительность: 00:00',
              occurred_at: '2026-03-03 18:40:00',
              direction: 'out',
            },
            {
              id: 'm1',
              kind: 'message',
              summary: 'Где мой заказ? Оплатил вчера, статус не меняется.',
              source: 'Telegram',
              occurred_at: '2026-03-03 09:00:00',
              direction: 'in',
            },
            { id: 'e1', kind: 'deal', summary: 'Сделка создана', occurred_at: '2026-03-01 12:00:00' },
          ],
          pagination: { has_more: true, next_cursor_time: '2026-03-01 00:00:00', next_cursor_id: 9 },
        },
      ],
    },
  };
}

const settle = (page) => page.waitForTimeout(400);

for (const theme of ['light', 'dark']) {
  await withWorld(
    {
      host: (origin) => signedInHost(origin, 'p-shotcust1', { title: 'Тестовый сервер' }),
      browser: { viewport: { width: 1360, height: 860 } },
    },
    async ({ page, site, control }) => {
      await control.setState(seedState());
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      await page.reload();
      await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
      await page.getByRole('button', { name: 'Открыть правую панель' }).click();
      const card = page.locator('[data-qz-module="QzClientProfile"]');
      await card.getByRole('heading', { name: 'Иван Петров' }).waitFor();
      await card.getByRole('button', { name: 'Технические данные' }).click();
      await card.getByRole('button', { name: 'Добавить контакт' }).click();
      await card.getByRole('textbox', { name: 'Контакт' }).fill('https://vk.com/ivan');
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-card-${theme}.png`) });
      await card.getByRole('button', { name: 'Изменить данные' }).click();
      await page.getByRole('dialog', { name: 'Данные клиента' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-card-dialog-${theme}.png`) });
      await page.keyboard.press('Escape');
      await page.getByRole('tab', { name: 'История' }).click();
      await page.locator('[data-qz-module="QzCrmHistory"]').getByText('Сделка создана').waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-history-${theme}.png`) });
      const call = page.locator('[data-qz-module="QzCrmHistory"] [data-kind="call"]').first();
      await call.getByRole('button', { name: 'Технические детали' }).click();
      await call.getByRole('dialog', { name: 'Технические детали' }).waitFor();
      await settle(page);
      await page.screenshot({ path: artifactPath(`customer-history-details-${theme}.png`) });
    },
  );
}
