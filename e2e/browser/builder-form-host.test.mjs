// The builder form host in Chromium against the fake backend: a record form loaded by module creates a record and
// switches to edit without fetching it again, a copy keeps the relation parameter and drops the key, a double click
// on save sends one request, a record form opened from a table row loads that row's record, and an embedded table
// waits for the record's id.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { eventually } from '../lib/harness.mjs';
import { BASE, DEALS, DEAL_FORM, buildFormHostPage, withFormHostPage } from '../lib/builder-form-host-page.mjs';

let page;
before(async () => {
  page = await buildFormHostPage();
});
after(() => page?.remove());

const state = () => ({ builderForms: { deal: DEAL_FORM }, builderRecords: { deals: structuredClone(DEALS) } });
const callsTo = async (control, verb) => (await control.calls()).filter((call) => call.path === `${BASE}/${verb}`);

test('create writes the keys and switches to edit without fetching the record again', async () => {
  await withFormHostPage(page, { state: state() }, async ({ tab, control, showForm }) => {
    await showForm({ module: 'deal' });
    await tab.getByLabel('Название').fill('Новая сделка');
    await tab.getByRole('button', { name: 'Создать' }).click();
    await tab.getByRole('button', { name: 'Сохранить' }).waitFor();
    const [create] = await callsTo(control, 'create');
    assert.deepEqual(create.fields.params, {});
    assert.equal(create.fields.data.name, 'Новая сделка');
    const crud = await tab.evaluate(() => window.qzForm.getCrudState());
    assert.equal(crud.isEdit, true);
    assert.equal(crud.params.id, 3);
    assert.deepEqual(await callsTo(control, 'fetch'), []);
    assert.equal(await tab.getByLabel('Название').inputValue(), 'Новая сделка');
  });
});

test('copy keeps client_id, drops id, and the next create sends no id', async () => {
  await withFormHostPage(page, { state: state() }, async ({ tab, control, showForm }) => {
    await showForm({
      module: 'deal',
      openParams: { id: 1, client_id: 7 },
      ctx: { table: { lockedOpenParamKeys: ['client_id'] } },
    });
    await eventually(async () => assert.equal(await tab.getByLabel('Название').inputValue(), 'Поставка бумаги'));
    const [fetch] = await callsTo(control, 'fetch');
    assert.equal(new URLSearchParams(fetch.query).get('id'), '1');
    await tab.getByText('Анна').waitFor();
    await tab.getByRole('button', { name: 'Копировать' }).click();
    await eventually(async () =>
      assert.equal(await tab.getByLabel('Название').inputValue(), 'Поставка бумаги (копия)'),
    );
    assert.deepEqual((await tab.evaluate(() => window.qzForm.getCrudState())).params, { client_id: 7 });
    const seed = (await control.calls()).find((call) => call.path === '/api/QzBuilderForm/recordCopySeed');
    assert.equal(new URLSearchParams(seed.query).get('table'), 'deals');
    assert.deepEqual(seed.fields.copy.sourceParams, { id: 1, client_id: 7 });
    await tab.getByRole('button', { name: 'Создать' }).click();
    await tab.getByRole('button', { name: 'Сохранить' }).waitFor();
    const [create] = await callsTo(control, 'create');
    assert.deepEqual(create.fields.params, { client_id: 7 });
    assert.equal('id' in create.fields.data, false);
    assert.equal((await callsTo(control, 'fetch')).length, 1);
  });
});

test('a double click on save sends one request, and a second imperative save answers busy', async () => {
  await withFormHostPage(page, { state: state() }, async ({ tab, control, showForm }) => {
    await showForm({ module: 'deal', openParams: { id: 2 } });
    await eventually(async () => assert.equal(await tab.getByLabel('Название').inputValue(), 'Монтаж стеллажей'));
    await control.hold(`${BASE}/save`);
    await tab.getByRole('button', { name: 'Сохранить' }).dblclick();
    await eventually(async () => assert.equal((await callsTo(control, 'save')).length, 1));
    const second = await tab.evaluate(() => window.qzForm.crudSave());
    assert.equal(second.error, 'busy');
    await control.release(`${BASE}/save`);
    await eventually(async () => assert.deepEqual(await tab.evaluate(() => window.formEvents), ['fetched', 'saved']));
    assert.equal((await callsTo(control, 'save')).length, 1);
  });
});

test('a record form opened from a table row loads that row’s record', async () => {
  const tables = { deals: { rows: DEALS.map(({ id, name }) => ({ id, name })) } };
  await withFormHostPage(
    page,
    { state: { ...state(), builderTables: tables } },
    async ({ tab, control, showTable }) => {
      await showTable({
        tableRef: { module: 'deals' },
        tableSpec: {
          id: 'deals',
          ui: {
            columns: [{ field: 'name', header: 'Сделка' }],
            rowActions: [
              {
                id: 'open',
                type: 'form',
                label: 'Открыть',
                form: { module: 'deal' },
                params: { id: { field: 'id' } },
                openIn: 'dialog',
              },
            ],
          },
        },
      });
      await tab.getByText('Монтаж стеллажей').waitFor();
      await tab.locator('tbody tr').nth(1).getByRole('button', { name: 'Открыть' }).click();
      const dialog = tab.getByRole('dialog');
      await eventually(async () => assert.equal(await dialog.getByLabel('Название').inputValue(), 'Монтаж стеллажей'));
      const [fetch] = await callsTo(control, 'fetch');
      assert.equal(new URLSearchParams(fetch.query).get('id'), '2');
      await dialog.getByRole('button', { name: 'Сохранить' }).waitFor();
    },
  );
});

test('an embedded table waits for the record to be saved, then shows its rows for the new id', async () => {
  const form = structuredClone(DEAL_FORM);
  form.root.children.push({
    id: 'deal_contacts',
    type: 'table',
    props: {
      module: 'deal_contacts',
      relation: { mappings: [{ param: 'deal_id', source: 'form.params.id', required: true }] },
    },
  });
  const config = { id: 'deal_contacts', ui: { columns: [{ field: 'name', header: 'Контакт' }] } };
  const world = {
    state: {
      ...state(),
      builderForms: { deal: form },
      builderTableConfigs: { deal_contacts: config },
      builderTables: { deal_contacts: { rows: [{ id: 9, name: 'Борис' }] } },
    },
  };
  await withFormHostPage(page, world, async ({ tab, control, showForm }) => {
    await showForm({ module: 'deal' });
    await tab.getByText('Таблица появится после сохранения записи').waitFor();
    await tab.getByLabel('Название').fill('Новая сделка');
    await tab.getByRole('button', { name: 'Создать' }).click();
    await tab.getByText('Борис').waitFor();
    const run = (await control.calls()).find((call) => call.path === '/api/QzBuilderTable/run');
    assert.deepEqual(run.fields.params, { deal_id: 3 });
  });
});
