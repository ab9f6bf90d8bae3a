// The customer card's blocks against the fake backend: notes, tags and groups, companies, and a call through the
// phone line followed by the connector's frames.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chatRecord, message } from '../fake-backend/messages.mjs';
import { OPERATOR_PERSON_ID } from '../fake-backend/state.mjs';
import { seriousViolations } from '../lib/a11y.mjs';
import { eventually, withWorld } from '../lib/harness.mjs';
import { signedInHost } from '../lib/profiles.mjs';

const CHAT = 'SESSION-CUSTB-1';
const CARD = '[data-qz-module="QzClientProfile"]';
const LINE = 'vats-line-1';

const world = {
  host: (origin) => signedInHost(origin, 'p-custblocks1'),
  browser: { viewport: { width: 1360, height: 900 } },
};

function seedState(extra = {}) {
  return {
    modules: [{ name: 'QzClientProfile' }],
    chats: [
      chatRecord(CHAT, 801, {
        users: [
          { person_id: OPERATOR_PERSON_ID, user_name: 'Оператор Пар', role: 'operator', active: 1 },
          { person_id: 31, user_name: 'Анна Клиентова', role: 'customer', active: 1 },
        ],
      }),
    ],
    messages: { [CHAT]: [message(1, 'Добрый день')] },
    customers: {
      31: {
        user: { id: 31, public_name: 'Анна Клиентова' },
        profile: {},
        channels: [{ channel: 'phone_call', channel_account_uuid: LINE }],
        contacts: [{ id: 1, kind: 'phone', value: '+7 912 345-67-89', label: '', preferred: true, is_active: 1 }],
        tags: [{ tag_id: 5, name: 'vip', color: 'gold' }],
        groups: [],
        notes: {
          items: [{ id: 9, author_name: 'Ольга', created_at_formatted: 'вчера', body: 'Звонить после 18:00' }],
          total: 1,
        },
      },
    },
    tagCatalogue: [
      { id: 5, name: 'vip', color: 'gold' },
      { id: 6, name: 'опт', color: 'blue' },
    ],
    groupCatalogue: [],
    companies: [{ id: 40, name: 'ООО «Ромашка»', inn: '7707083893', city: 'Москва' }],
    positions: { 40: [{ id: 3, name: 'Закупщик' }] },
    vatsUsers: { [LINE]: [{ ext: '101', name: 'Ольга', login: 'olga' }] },
    ...extra,
  };
}

async function openCard(page, site) {
  await page.goto(site.url);
  await page.locator(`[data-qzchat-row-key="${CHAT}"]`).click();
  await page.getByRole('button', { name: 'Открыть правую панель' }).click();
  const card = page.locator(CARD);
  await card.getByRole('heading', { name: 'Анна Клиентова' }).waitFor();
  return card;
}

const callsTo = async (control, path) => (await control.calls()).filter((call) => call.path === path);
const fieldsOf = (call) => {
  const { qz_session: _carrier, ...fields } =
    call.method === 'GET' ? Object.fromEntries(new URLSearchParams(call.query)) : call.fields;
  return fields;
};

test('notes are added and shown; tags are assigned and removed with the page told; a new group is created first', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await control.setState(seedState());
    const card = await openCard(page, site);
    await page.evaluate(() => {
      window.__tagEvents = 0;
      window.addEventListener('chat:tags:changed', () => (window.__tagEvents += 1));
    });
    const notes = card.getByRole('region', { name: 'Заметки' });
    await notes.getByText('Звонить после 18:00').waitFor();
    await notes.getByRole('button', { name: 'Добавить заметку' }).click();
    const save = notes.getByRole('button', { name: 'Сохранить' });
    assert.equal(await save.isDisabled(), true, 'a blank note cannot be saved');
    await notes.getByRole('textbox', { name: 'Текст заметки' }).fill('  Просила счёт\nна почту  ');
    await save.click();
    await page.getByText('Заметка добавлена').waitFor();
    await notes.getByText('Просила счёт').waitFor();
    assert.deepEqual((await callsTo(control, '/api/QzCrmPerson/note/add')).map(fieldsOf), [
      { person_id: 31, body: 'Просила счёт\nна почту' },
    ]);
    assert.deepEqual(fieldsOf((await callsTo(control, '/api/QzCrmPerson/note/list'))[0]), {
      person_id: '31',
      limit: '20',
      offset: '0',
    });

    const tags = card.locator('[data-pill-kind="tag"]');
    const input = tags.getByRole('textbox', { name: 'Добавить тег' });
    await input.click();
    // The catalogue entry the person has is not offered; the other one is.
    await tags.getByRole('button', { name: 'опт' }).waitFor();
    assert.equal(await tags.getByRole('group', { name: 'Подсказки' }).getByText('vip').count(), 0);
    await input.fill('VIP');
    await input.press('Enter');
    await input.fill('новый');
    await input.press('Enter');
    await page.getByText('Тег добавлен').waitFor();
    await tags.getByText('новый').waitFor();
    assert.deepEqual((await callsTo(control, '/api/QzCrmPerson/tag/assign')).map(fieldsOf), [
      { person_id: 31, name: 'новый' },
    ]);
    await input.press('Backspace');
    await eventually(async () => assert.equal(await tags.getByText('новый').count(), 0));
    assert.equal((await callsTo(control, '/api/QzCrmPerson/tag/remove')).length, 1);
    assert.equal(await page.evaluate(() => window.__tagEvents), 2);
    // The arrow keys reach the suggestions; Escape goes back to the input.
    await input.press('ArrowDown');
    await tags.getByRole('group', { name: 'Подсказки' }).getByText('опт').waitFor();
    await input.press('ArrowDown');
    await eventually(async () => assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'опт'));
    await page.keyboard.press('Escape');
    await eventually(async () =>
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Добавить тег'),
    );
    await tags.getByRole('group', { name: 'Подсказки' }).waitFor({ state: 'detached' });

    await card.getByRole('button', { name: 'Добавить группу' }).click();
    const groupInput = card.getByRole('textbox', { name: 'Добавить группу' });
    await groupInput.fill('Партнёры');
    await groupInput.press('Enter');
    await page.getByText('Группа добавлена').waitFor();
    const paths = (await control.calls()).map((call) => call.path).filter((path) => path.includes('/group/'));
    assert.deepEqual(paths.slice(-2), ['/api/QzCrmPerson/group/create', '/api/QzCrmPerson/group/assign']);
    assert.equal(await page.evaluate(() => window.__tagEvents), 2, 'groups are not announced');
  });
});

test('a company found by its INN is linked as the main one with a position', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await control.setState(seedState());
    const card = await openCard(page, site);
    const block = card.getByRole('region', { name: 'Компании' });
    await block.getByText('Компаний нет').waitFor();
    await block.getByRole('button', { name: 'Добавить компанию' }).click();
    const popover = page.getByRole('dialog', { name: 'Компании' });
    await popover.getByRole('textbox', { name: 'Название или ИНН компании' }).fill('7707083893');
    await popover.getByRole('button', { name: /Добавить по ИНН\/ОГРН ИНН/ }).waitFor();
    await popover.getByRole('button', { name: /ООО «Ромашка»/ }).click();
    await popover.getByText('Должность').waitFor();
    await popover.getByRole('button', { name: 'Закупщик' }).click();
    await page.getByText('Компания привязана').waitFor();
    await block.getByText('ООО «Ромашка»').waitFor();
    await block.getByRole('button', { name: 'Закупщик' }).waitFor();
    await block.getByRole('button', { name: 'Основная' }).waitFor();
    const searches = (await callsTo(control, '/api/QzCrmCompany/search')).map(fieldsOf);
    assert.deepEqual(searches.at(-1), { inn: '7707083893', limit: '12', offset: '0' });
    // The position is changed from the row, the main flag kept.
    await block.getByRole('button', { name: 'Закупщик' }).click();
    await page.getByRole('dialog', { name: 'Должность' }).getByRole('button', { name: 'Без должности' }).click();
    await block.getByRole('button', { name: 'Должность' }).waitFor();
    assert.deepEqual((await callsTo(control, '/api/QzCrmCompany/attach')).map(fieldsOf), [
      { person_id: 31, company_id: 40, position_id: 3, is_primary: 1 },
      { person_id: 31, company_id: 40, position_id: null, is_primary: 1 },
    ]);
  });
});

test('"Позвонить" starts a phone-line call; the connector frames show the end and the duration, never logged', async () => {
  await withWorld(world, async ({ page, control, site, consoleMessages }) => {
    await control.setState(seedState({ vatsCallId: 'vc-77' }));
    const card = await openCard(page, site);
    const row = card.locator('[data-kind="phone"]');
    await row.getByRole('button', { name: 'Позвонить', exact: true }).click();
    const panel = row.getByRole('region', { name: 'Звонок через ВАТС' });
    await panel.getByText('+7 912 345-67-89').waitFor();
    await eventually(async () => assert.equal((await callsTo(control, '/api/VatsConnector/listVatsUsers')).length, 1));
    assert.equal(await panel.getByText('Оператор:').count(), 0, 'one operator needs no choice');
    await panel.getByRole('button', { name: 'Позвонить' }).click();
    await panel.getByText('callid: vc-77').waitFor();
    assert.deepEqual((await callsTo(control, '/api/VatsConnector/outgoingCallStart')).map(fieldsOf), [
      { channel_account_uuid: LINE, phone: '+7 912 345-67-89' },
    ]);
    const frame = (type, call, account = LINE) => ({
      type: 'vats_event',
      message: { channel_account_uuid: account, type, call: { callid: 'vc-77', ...call } },
    });
    await eventually(async () => assert.ok((await control.push(frame('ACCEPTED', {}, 'another-line'))).sent > 0));
    await control.push(frame('COMPLETED', { callid: 'other-call' }));
    await control.push(frame('ACCEPTED', {}));
    await panel.getByText('Соединение установлено').waitFor();
    await control.push(frame('COMPLETED', {}));
    await control.push(frame('HISTORY', { duration: 75, wait: 4 }));
    await panel.getByText('Звонок завершён').waitFor();
    await panel.getByText('01:15').waitFor();
    await panel.getByText('4 сек').waitFor();
    assert.equal(
      consoleMessages.filter((entry) => entry.text.includes('vats_event') || entry.text.includes('vc-77')).length,
      0,
    );
  });
});

test('the card with its blocks, the call panel and the tag suggestions has no serious accessibility faults', async () => {
  await withWorld(world, async ({ page, control, site }) => {
    await control.setState(
      seedState({
        personCompanies: {
          31: [{ company_id: 40, company_name: 'ООО «Ромашка»', company_inn: '7707083893', is_primary: 1 }],
        },
      }),
    );
    for (const theme of ['light', 'dark']) {
      await page.goto(site.url);
      await page.evaluate((name) => localStorage.setItem('theme', name), theme);
      const card = await openCard(page, site);
      await card.getByText('ООО «Ромашка»').waitFor();
      await card.locator('[data-kind="phone"]').getByRole('button', { name: 'Позвонить', exact: true }).click();
      await card
        .getByRole('region', { name: 'Звонок через ВАТС' })
        .getByRole('button', { name: 'Позвонить' })
        .waitFor();
      await card.getByRole('textbox', { name: 'Добавить тег' }).click();
      await card.getByRole('group', { name: 'Подсказки' }).getByText('опт').waitFor();
      assert.deepEqual(await seriousViolations(page, CARD), [], theme);
    }
  });
});
