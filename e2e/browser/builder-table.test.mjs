// The runtime table screen in Chromium against the fake backend: paging with the one-row probe, a guarded API row
// action whose row value stays inside its path segment, recreation on new parent parameters, and the run endpoint
// kept after a 502 page but left for preview when the backend has none.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { eventually } from '../lib/harness.mjs';
import { buildTablePage, demoRows, withTablePage } from '../lib/builder-table-page.mjs';

let page;
before(async () => {
  page = await buildTablePage();
});
after(() => page?.remove());

const RUN = '/api/QzBuilderTable/run';
const PREVIEW = '/api/QzBuilderTable/preview';
const SPEC = {
  id: 'clients',
  ui: {
    columns: [
      { field: 'name', header: 'Имя' },
      { field: 'status', header: 'Статус', render: { type: 'badge' } },
    ],
    rowActions: [
      { id: 'pay', type: 'api', label: 'Оплатить', url: '/api/QzBuilderTableDemo/pay/{{code}}', reload: 'none' },
    ],
  },
};
const tableCalls = async (control) =>
  (await control.calls()).filter((call) => call.path === RUN || call.path === PREVIEW);

test('a page of 25 asks for 26 rows, and the 26th enables the next page', async () => {
  await withTablePage(page, { tables: { clients: { rows: demoRows(60) } } }, async ({ tab, control, show }) => {
    await show({ tableRef: { module: 'clients' }, tableSpec: SPEC });
    await tab.getByText('Клиент 00001').waitFor();
    const [first] = await tableCalls(control);
    assert.equal(first.path, RUN);
    assert.equal(first.fields.limit, 26);
    assert.equal(first.fields.offset, 0);
    assert.equal(first.fields.with_total, 1);
    assert.equal(await tab.locator('tbody tr').count(), 25);
    const next = tab.getByRole('button', { name: 'Следующая страница' });
    assert.equal(await next.isEnabled(), true);
    await next.click();
    await tab.getByText('Клиент 00026').waitFor();
    const calls = await tableCalls(control);
    assert.equal(calls.at(-1).fields.offset, 25);
  });
});

test('a double click on an API row action sends one request, with the row value inside its path segment', async () => {
  const rows = [{ id: 1, name: 'Опасный', code: '../x?y=1', status: 'new' }];
  await withTablePage(page, { tables: { clients: { rows } } }, async ({ tab, control, show }) => {
    await show({ tableRef: { module: 'clients' }, tableSpec: SPEC });
    const pathOf = '/api/QzBuilderTableDemo/pay/..%2Fx%3Fy%3D1';
    await control.hold(pathOf);
    await tab.getByRole('button', { name: 'Оплатить' }).dblclick();
    await eventually(async () => {
      const held = (await control.calls()).filter((call) => call.path.startsWith('/api/QzBuilderTableDemo/'));
      assert.equal(held.length, 1);
    });
    await tab.getByRole('button', { name: 'Оплатить' }).click();
    await control.release(pathOf);
    await new Promise((resolve) => setTimeout(resolve, 300));
    const actions = (await control.calls()).filter((call) => call.path.startsWith('/api/QzBuilderTableDemo/'));
    assert.equal(actions.length, 1);
    assert.equal(actions[0].path, pathOf);
    assert.equal(actions[0].query, '');
    assert.equal(actions[0].method, 'POST');
  });
});

test('new parent parameters recreate the screen and try the run endpoint again', async () => {
  await withTablePage(page, { tables: { clients: { rows: demoRows(3) } } }, async ({ tab, control, show }) => {
    await control.override({
      method: 'POST',
      path: RUN,
      status: 404,
      contentType: 'text/html',
      body: '<h1>Not found</h1>',
      times: 1,
    });
    await show({ tableRef: { module: 'clients' }, tableSpec: SPEC, params: { client_id: 1 } });
    await tab.getByText('Клиент 00001').waitFor();
    let calls = await tableCalls(control);
    assert.deepEqual(
      calls.map((call) => call.path),
      [RUN, PREVIEW],
    );
    await tab.getByRole('button', { name: 'Имя', exact: true }).click();
    await eventually(async () => assert.equal((await tableCalls(control)).length, 3));
    calls = await tableCalls(control);
    assert.equal(calls[2].path, PREVIEW);
    await tab.evaluate(() => window.setTableParams({ client_id: 2 }));
    await eventually(async () => assert.equal((await tableCalls(control)).length, 4));
    calls = await tableCalls(control);
    assert.equal(calls[3].path, RUN);
    assert.deepEqual(calls[3].fields.params, { client_id: 2 });
    assert.equal(calls[3].fields.sort, undefined);
  });
});

test('a 502 page shows its error and the next load still uses the run endpoint', async () => {
  await withTablePage(page, { tables: { clients: { rows: demoRows(30) } } }, async ({ tab, control, show }) => {
    await control.override({
      method: 'POST',
      path: RUN,
      status: 502,
      contentType: 'text/html',
      body: '<html><body>Bad Gateway</body></html>',
      times: 1,
    });
    await show({ tableRef: { module: 'clients' }, tableSpec: SPEC });
    await tab.getByRole('alert').getByText('Invalid server response').waitFor();
    await tab.getByRole('button', { name: 'Имя', exact: true }).click();
    await tab.getByText('Клиент 00001').waitFor();
    const calls = await tableCalls(control);
    assert.deepEqual(
      calls.map((call) => call.path),
      [RUN, RUN],
    );
    assert.equal(await tab.getByRole('alert').count(), 0);
  });
});

test('the page of the table is kept in the address as qzq state and read back', async () => {
  const spec = { ...SPEC, ui: { ...SPEC.ui, urlState: true } };
  await withTablePage(page, { tables: { clients: { rows: demoRows(80) } } }, async ({ tab, show }) => {
    await show({ tableRef: { module: 'clients' }, tableSpec: spec });
    await tab.getByText('Клиент 00001').waitFor();
    const next = tab.getByRole('button', { name: 'Следующая страница' });
    await next.click();
    await tab.getByText('Клиент 00026').waitFor();
    await next.click();
    await tab.getByText('Клиент 00051').waitFor();
    const state = Buffer.from(JSON.stringify({ v: 1, page: 3 })).toString('base64url');
    await eventually(async () => assert.equal(new URL(tab.url()).searchParams.get('qzq.clients'), state));
    await tab.reload();
    await tab.waitForFunction(() => window.harnessReady === true);
    await show({ tableRef: { module: 'clients' }, tableSpec: spec });
    await tab.getByText('Клиент 00051').waitFor();
    await tab.getByText('Страница 3 из 4').waitFor();
  });
});
