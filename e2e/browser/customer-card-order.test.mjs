// The customer card's frame and contacts against the fake backend: editing, switching off and reordering
// contacts (a failed reorder keeps the local order), the block order dialog, an extension table and the employees'
// bar with the person's link.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-CUSTO-1';
const CARD = '[data-qz-module="QzClientProfile"]';

const world = {
  host: (origin) => signedInHost(origin, 'p-custorder1'),
  browser: { viewport: { width: 1360, height: 900 } },
};

const rows = (count) =>
  Array.from({ length: count }, (_, index) => ({ num: `A-${index + 1}`, at: '2026-03-04 10:00:00' }));

function seedState(extra = {}) {
  return {
    modules: [{ name: 'QzClientProfile' }],
    chats: [
      chatRecord(CHAT, 811, {
        role: 'operator',
        users: [
          { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
          {
            person_id: 41,
            user_name: 'Борис Заказчиков',
            role: 'customer',
            active: 1,
            person_object_uuid: 'OBJECT:PERSON:pc-41',
          },
        ],
      }),
    ],
    messages: { [CHAT]: [message(1, 'Здравствуйте')] },
    customers: {
      41: {
        user: { id: 41, public_name: 'Борис Заказчиков' },
        profile: {},
        contacts: [
          { id: 1, kind: 'phone', value: '+7 900 000-00-01', label: 'рабочий', preferred: true, is_active: 1 },
          { id: 2, kind: 'email', value: 'boris@example.ru', label: '', preferred: false, is_active: 1 },
          { id: 3, kind: 'telegram', value: '@boris_z', label: '', preferred: false, is_active: 1 },
        ],
      },
    },
    crmExtensions: [
      { id: 'att-1', revision: '3', title: 'Заказы', entry: { kind: 'table' } },
      { id: 'att-2', revision: '1', title: 'Форма', entry: { kind: 'form' } },
    ],
    extensionTables: {
      'att-1': {
        columns: [
          { field: 'num', title: 'Номер', type: 'text' },
          { field: 'at', title: 'Дата', type: 'datetime' },
          { field: 'sum', title: '', type: 'number' },
        ],
        rows: rows(10),
      },
    },
    ...extra,
  };
}

async function openCard(page, site) {
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.getByRole('button', { name: 'Открыть правую панель' }).click();
  const card = page.locator(CARD);
  await card.getByRole('heading', { name: 'Борис Заказчиков' }).waitFor();
  return card;
}

const callsTo = async (control, path) => (await control.calls()).filter((call) => call.path === path);
/** The posted fields without the session carrier. */
const fieldsOf = ({ fields: { qz_session: _carrier, ...fields } }) => fields;
const valuesOf = (contacts) => contacts.locator('.qz-client-contact__value').allTextContents();

test('contacts are edited, switched off and dragged to a new order; a failed reorder keeps the local order', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await control.setState(seedState());
    const card = await openCard(page, site);
    const contacts = card.getByRole('region', { name: 'Контакты' });
    const email = contacts.locator('[data-contact-id="2"]');
    await email.getByRole('button', { name: 'Меню контакта' }).click();
    await email.getByRole('menuitem', { name: 'Редактировать' }).click();
    await email.getByLabel('Контакт').fill('  ');
    await email.getByRole('button', { name: 'Сохранить' }).click();
    await page.getByText('Введите контакт').waitFor();
    await email.getByLabel('Контакт').fill(' b.z@example.ru ');
    await email.getByLabel('Метка').fill('личный');
    await email.getByRole('button', { name: 'Сохранить' }).click();
    await email.getByText('b.z@example.ru').waitFor();
    await email.getByText('личный').waitFor();
    assert.deepEqual((await callsTo(control, '/api/QzCrmPerson/contact/save')).map(fieldsOf), [
      { id: 2, value: 'b.z@example.ru', label: 'личный' },
    ]);

    const phone = contacts.locator('[data-contact-id="1"]');
    await phone.getByRole('button', { name: 'Меню контакта' }).click();
    await phone.getByRole('menuitem', { name: 'Выключить' }).click();
    await phone.getByText('рабочий · выключен').waitFor();

    await contacts.locator('[data-contact-id="3"]').dragTo(contacts.locator('[data-contact-id="1"]'));
    await eventually(async () =>
      assert.deepEqual(await valuesOf(contacts), ['@boris_z', '+7 900 000-00-01', 'b.z@example.ru']),
    );
    assert.deepEqual((await callsTo(control, '/api/QzCrmPerson/contact/reorder')).map(fieldsOf), [{ ids: [3, 1, 2] }]);

    await control.setState({ contactReorderError: 'Нет прав' });
    await contacts.locator('[data-contact-id="2"]').dragTo(contacts.locator('[data-contact-id="3"]'));
    await page.getByText('Не удалось изменить порядок').waitFor();
    assert.deepEqual(await valuesOf(contacts), ['b.z@example.ru', '@boris_z', '+7 900 000-00-01']);
  });
});

test('the block order is saved and applied; an extension table loads on its first opening', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await control.setState(seedState());
    const card = await openCard(page, site);
    const titles = () => card.locator('.qz-client-block').evaluateAll((all) => all.map((el) => el.ariaLabel));
    await card.getByRole('region', { name: 'Заказы' }).waitFor();
    assert.equal(await card.getByRole('region', { name: 'Форма' }).count(), 0, 'only table entries are blocks');

    await card.getByRole('button', { name: 'Порядок блоков' }).click();
    const dialog = page.getByRole('dialog', { name: 'Порядок блоков' });
    assert.deepEqual(await dialog.locator('.qz-client-order__title').allTextContents(), [
      'Контакты',
      'Визит',
      'Компании',
      'Воронки',
      'Тэги и группы',
      'Заметки',
      'Заказы',
    ]);
    await dialog.locator('[data-block-id="notes"]').dragTo(dialog.locator('[data-block-id="contacts"]'));
    await dialog.getByRole('button', { name: 'Выше: Заказы' }).click();
    await dialog.getByRole('button', { name: 'Сохранить' }).click();
    await dialog.waitFor({ state: 'detached' });
    const order = ['notes', 'contacts', 'visit', 'companies', 'pipelines', 'mod:att-1', 'tags'];
    assert.deepEqual((await callsTo(control, '/api/QzCrmPerson/cardBlocksSave')).map(fieldsOf), [{ order }]);
    assert.deepEqual(await titles(), ['Заметки', 'Контакты', 'Компании', 'Заказы', 'Тэги и группы']);

    const orders = card.getByRole('region', { name: 'Заказы' });
    await orders.getByRole('button', { name: 'Заказы' }).click();
    await orders.getByRole('columnheader', { name: 'Номер' }).waitFor();
    await orders.getByRole('columnheader', { name: 'sum' }).waitFor();
    await orders.getByRole('cell', { name: 'A-10' }).waitFor();
    await orders.getByRole('cell', { name: '04.03.2026' }).first().waitFor();
    await orders.getByText('Показаны первые 10').waitFor();
    assert.equal(await orders.getByRole('cell', { name: '—' }).count(), 10);
    const issue = (await callsTo(control, '/api/QzCrmExtension/runtimeIssue')).map(fieldsOf);
    assert.deepEqual(issue, [
      { surface: 'qzcrm.person.card', slot: 'tabs', entity_id: 41, attachment_id: 'att-1', revision: '3' },
    ]);
    const paths = (await callsTo(control, '/api/QzCrmExtension/runtimeProxy')).map((call) => call.fields.path);
    assert.deepEqual(paths, ['/api/QzBuilderTable/get', '/api/QzBuilderTable/run']);
  });
});

test("the employees' bar links to the person's conversations and copies that link", async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await control.setState(seedState());
    const card = await openCard(page, site);
    const link = card.getByRole('link', { name: 'Переписки' });
    const href = await link.getAttribute('href');
    assert.match(href, /p:pc-41/);
    await page.evaluate(() => {
      window.__copied = [];
      navigator.clipboard.writeText = async (text) => void window.__copied.push(text);
    });
    await card.getByRole('button', { name: 'Скопировать ссылку на человека' }).click();
    await page.getByText('Ссылка на человека скопирована').waitFor();
    assert.deepEqual(await page.evaluate(() => window.__copied), [href]);
  });
});
