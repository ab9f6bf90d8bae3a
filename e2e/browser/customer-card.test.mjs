// The customer card and history side modules against the fake backend: the card of the conversation's customer
// (account names filling the user's, facts, the visit with its page opened outside, technical data), a failed
// person save that keeps the dialog and what was typed, a change of conversation while the card loads, and the
// history's call rows and next page.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const PROFILE_ID = 'p-customer1';
const FIRST = 'SESSION-CUST-1';
const SECOND = 'SESSION-CUST-2';
const WINDOW = '[data-qzchat-target="chat-window"]';
const CARD = '[data-qz-module="QzClientProfile"]';
const HISTORY = '[data-qz-module="QzCrmHistory"]';
const CARD_PATH = '/api/QzCrmPerson/card';

const world = {
  host: (origin) => signedInHost(origin, PROFILE_ID),
  browser: { viewport: { width: 1360, height: 900 } },
};

const users = (personId, name) => [
  { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
  { person_id: personId, user_name: name, role: 'customer', active: 1 },
];

function customer(id, extra = {}) {
  return {
    user: { id, public_name: '', last_name: 'Петров', middle_name: '', is_online: 0, last_online_formatted: 'вчера' },
    avatar: {},
    profile: { description: 'Постоянный клиент', birthday: '' },
    summary: { first_seen_at_formatted: '5 января' },
    identities: [{ id: 1, provider: 'telegram', external_id: '5550001', username: 'ivan_petrov12' }],
    endpoints: [],
    ...extra,
  };
}

async function seed(control) {
  await control.setState({
    modules: [{ name: 'QzClientProfile' }, { name: 'QzCrmHistory' }],
    chats: [
      chatRecord(FIRST, 701, { users: users(21, 'Иван из чата') }),
      chatRecord(SECOND, 702, { users: users(22, 'Мария из чата') }),
    ],
    messages: { [FIRST]: [message(1, 'Добрый день')], [SECOND]: [message(1, 'Здравствуйте')] },
    customers: {
      21: customer(21, { user: { ...customer(21).user, account: { first_name: 'Иван' } } }),
      22: customer(22, { user: { id: 22, public_name: 'Мария Сидорова', is_online: 1 } }),
    },
    visits: {
      [FIRST]: {
        page: { url: 'https://shop.example/catalog', title: 'Каталог' },
        referrer: { url: 'https://search.example/?q=1', utm: { utm_source: 'mail', utm_campaign: 'winter' } },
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
              title: '',
              status: 'ANSWERED',
              summary: 'Оператор: Ольга · Длительность: 01:20 · Клиент: +79001234567 · входящий',
              occurred_at: '2026-03-04 10:11:12.5',
              direction: 'in',
              assets: [],
            },
            { id: 'm1', kind: 'message', title: '', summary: 'Где мой заказ?', source: 'Telegram', direction: 'in' },
          ],
          pagination: { has_more: true, next_cursor_time: '2026-03-01 00:00:00', next_cursor_id: 9 },
        },
        {
          after_cursor_id: 9,
          items: [{ id: 'e1', kind: 'deal', title: '', summary: 'Сделка создана' }],
          pagination: { has_more: false },
        },
      ],
    },
  });
}

async function open(page, chat) {
  await page.locator(`[data-qzchat-row-key="${chat}"]`).click();
  await page.waitForSelector(
    `${WINDOW}[data-chat-status="success"] [data-session-id="${chat}"]:not([data-chat-loading])`,
  );
}

async function openPanel(page) {
  await page.getByRole('button', { name: 'Открыть правую панель' }).click();
  await page.getByRole('tab', { name: 'Клиент', selected: true }).waitFor();
}

const callsTo = async (control, path) => (await control.calls()).filter((call) => call.path === path);
/** A call's fields (body, or query for a GET) without the session carrier. */
const fieldsOf = (call) => {
  const { qz_session: _carrier, ...fields } =
    call.method === 'GET' ? Object.fromEntries(new URLSearchParams(call.query)) : call.fields;
  return fields;
};

test('the card shows the customer with the visit and technical data; the visit page opens outside', async () => {
  await withWorld(world, async ({ page, control, site, host }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, FIRST);
    await openPanel(page);
    const card = page.locator(CARD);
    // The user record lacks the first name; the account's fills it.
    await card.getByRole('heading', { name: 'Петров Иван' }).waitFor();
    await card.getByText('Был(а) вчера · Впервые 5 января').waitFor();
    await card.getByText('Постоянный клиент').waitFor();
    assert.deepEqual(
      await card.locator('.qz-client-facts').first().locator('dt').allTextContents(),
      ['ФИО'],
      'no birthday row without a birthday',
    );
    const visit = card.getByRole('region', { name: 'Визит' });
    await visit.getByText('search.example').waitFor();
    await visit.getByText('source: mail · campaign: winter').waitFor();
    await visit.getByText('1280×720 · ru').waitFor();
    await visit.getByRole('link', { name: 'Каталог' }).click();
    await eventually(() =>
      assert.deepEqual(
        host.callsOf('plugin:opener|open_url').map((call) => call.payload.url),
        ['https://shop.example/catalog'],
      ),
    );
    await card.getByRole('button', { name: 'Технические данные' }).click();
    const tech = card.getByRole('region', { name: 'Идентификаторы и эндпоинты' });
    await tech.getByText('5550001 @ivan_petrov12').waitFor();
    await tech.getByText('Нет эндпоинтов').waitFor();
    assert.deepEqual((await callsTo(control, CARD_PATH)).map(fieldsOf), [{ id: '21' }]);
  });
});

test('a failed person save keeps the dialog and what was typed; a good one closes it and reloads the card', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await control.setState({ customerSaveError: 'База недоступна' });
    await page.goto(site.url);
    await open(page, FIRST);
    await openPanel(page);
    const card = page.locator(CARD);
    await card.getByRole('button', { name: 'Изменить данные' }).click();
    const dialog = page.getByRole('dialog', { name: 'Данные клиента' });
    await dialog.getByLabel('Ник').fill('Иван П.');
    await dialog.getByLabel('Отчество').fill('Сергеевич');
    await dialog.getByRole('button', { name: 'Сохранить' }).click();
    await dialog.getByRole('alert').getByText('База недоступна').waitFor();
    assert.equal(await dialog.getByLabel('Ник').inputValue(), 'Иван П.');
    assert.equal(await dialog.getByLabel('Отчество').inputValue(), 'Сергеевич');

    await control.setState({ customerSaveError: '' });
    await dialog.getByRole('button', { name: 'Сохранить' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByText('Сохранено').waitFor();
    await card.getByRole('heading', { name: 'Иван П.' }).waitFor();
    const saves = (await callsTo(control, '/api/QzCrmPerson/save')).map(fieldsOf);
    assert.equal(saves.length, 2);
    assert.deepEqual(saves[1], {
      person_id: 21,
      public_name: 'Иван П.',
      last_name: 'Петров',
      first_name: 'Иван',
      middle_name: 'Сергеевич',
      description: 'Постоянный клиент',
      birthday: null,
    });
  });
});

test('a contact typed as "@ivan_petrov12" is added as telegram and shown; a stored one can be deleted', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, FIRST);
    await openPanel(page);
    const contacts = page.locator(CARD).getByRole('region', { name: 'Контакты' });
    await contacts.getByText('Контактов нет').waitFor();
    await contacts.getByRole('button', { name: 'Добавить контакт' }).click();
    await contacts.getByRole('textbox', { name: 'Контакт' }).fill('@ivan_petrov12');
    // The kind shown follows the guess while no kind is chosen.
    await contacts.getByRole('combobox', { name: 'Выбор типа контакта' }).getByText('Telegram').first().waitFor({
      state: 'attached',
    });
    await contacts.getByLabel('Метка (необязательно)').fill('личный');
    await contacts.getByRole('button', { name: 'Добавить', exact: true }).click();
    await page.getByText('Контакт добавлен').waitFor();
    const row = contacts.locator('[data-kind="telegram"]');
    await row.getByText('@ivan_petrov12').waitFor();
    await row.getByText('личный').waitFor();
    const adds = (await callsTo(control, '/api/QzCrmPerson/contact/add')).map(fieldsOf);
    assert.deepEqual(adds, [{ person_id: 21, kind: 'telegram', value: '@ivan_petrov12', label: 'личный' }]);

    await row.getByRole('button', { name: 'Меню контакта' }).click();
    await row.getByRole('menuitem', { name: 'Удалить' }).click();
    await page.getByText('Контакт удалён').waitFor();
    await contacts.getByText('Контактов нет').waitFor();
  });
});

test('switching conversations while the card loads never shows the first customer under the second', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, FIRST);
    await control.hold(CARD_PATH);
    await openPanel(page);
    const card = page.locator(CARD);
    await card.getByText('Загрузка…').first().waitFor();
    await eventually(async () => assert.equal((await callsTo(control, CARD_PATH)).length, 1));
    await open(page, SECOND);
    await eventually(async () => assert.equal((await callsTo(control, CARD_PATH)).length, 2));
    await control.release(CARD_PATH);
    await card.getByRole('heading', { name: 'Мария Сидорова' }).waitFor();
    await card.getByText('В сети').waitFor();
    assert.equal(await card.getByText('Петров').count(), 0);
    // The first conversation's visit is not shown for the second.
    assert.equal(await card.getByRole('region', { name: 'Визит' }).count(), 0);
  });
});

test('the history shows call rows without the phone, and the next page after "Ещё"', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await seed(control);
    await page.goto(site.url);
    await open(page, FIRST);
    await openPanel(page);
    await page.getByRole('tab', { name: 'История' }).click();
    const history = page.locator(HISTORY);
    const call = history.locator('[data-kind="call"]');
    await call.getByText('Звонок').waitFor();
    assert.deepEqual(await call.locator('dt').allTextContents(), ['Опер.', 'Длит.']);
    assert.deepEqual(await call.locator('dd').allTextContents(), ['Ольга', '01:20']);
    await call.getByText('входящий').waitFor();
    assert.equal(await call.getByText('+79001234567').count(), 0);
    await history.getByText('ANSWERED').waitFor();
    await history.locator('[data-kind="message"]').getByText('Где мой заказ?').waitFor();

    await call.getByRole('button', { name: 'Технические детали' }).click();
    await call.getByRole('dialog', { name: 'Технические детали' }).getByText('"id": "c1"').waitFor();
    await page.keyboard.press('Escape');
    await call.getByRole('dialog').waitFor({ state: 'detached' });

    await history.getByRole('button', { name: 'Ещё' }).click();
    await history.getByText('Событие: deal').waitFor();
    assert.equal(await history.getByRole('button', { name: 'Ещё' }).count(), 0);
    const queries = (await callsTo(control, '/api/QzCrmHistory/timeline')).map(fieldsOf);
    assert.deepEqual(queries, [
      { person_id: '21', limit: '50' },
      { person_id: '21', limit: '50', cursor_time: '2026-03-01 00:00:00', cursor_id: '9' },
    ]);
  });
});
