// Writes screenshots of the runtime table screen: a table with a row count, search, filters, chips, a record form
// button and cell widgets (badges, chips, colours, money, dates, inline selects, links), and the facet panel, light
// and dark, into e2e/artifacts/. Pictures to look at, not a test.
import { artifactPath } from '../lib/harness.mjs';
import { buildTablePage, demoRows, withTablePage } from '../lib/builder-table-page.mjs';

const SPEC = {
  id: 'clients',
  ui: {
    rowCount: { placement: 'both' },
    toolbar: { checkboxes: true },
    urlState: true,
    columns: [
      {
        field: 'name',
        header: 'Клиент',
        filter: { enabled: true },
        render: { type: 'link', href: 'https://example.org/c/{{id}}', openIn: 'newTab' },
      },
      {
        field: 'status',
        header: 'Статус',
        render: { type: 'badge' },
        filter: { enabled: true, type: 'select' },
        options: [
          { value: 'new', label: 'Новый' },
          { value: 'paid', label: 'Оплачен' },
          { value: 'pending', label: 'Ожидает' },
          { value: 'blocked', label: 'Заблокирован' },
        ],
      },
      { field: 'amount', header: 'Сумма', type: 'money', align: 'right', filter: { enabled: true } },
      { field: 'tags', header: 'Теги', render: { type: 'chips' } },
      { field: 'color', header: 'Цвет', render: { type: 'color' } },
      { field: 'created', header: 'Создан', type: 'datetime', format: 'd.m.Y H:i', filter: { enabled: true } },
      {
        field: 'status',
        id: 'stage',
        header: 'Этап',
        render: {
          type: 'inline-select',
          options: [
            { id: 'new', label: 'Новый' },
            { id: 'paid', label: 'Оплачен' },
            { id: 'pending', label: 'Ожидает' },
            { id: 'blocked', label: 'Заблокирован' },
          ],
          request: { url: '/api/QzBuilderTableDemo/stage/{{id}}' },
        },
      },
      { field: 'code', header: 'Код', render: { type: 'copyable' } },
    ],
    rowActions: [
      {
        id: 'pay',
        type: 'api',
        label: 'Оплатить',
        url: '/api/QzBuilderTableDemo/pay/{{code}}',
        hiddenWhen: { field: 'status', value: 'paid' },
      },
      {
        id: 'edit',
        type: 'openForm',
        label: 'Изменить',
        openIn: 'drawer',
        dialogTitle: 'Клиент',
        form: { module: 'client_card' },
      },
    ],
  },
};

const state = {
  v: 1,
  filters: {
    status: {
      id: 'status',
      field: 'status',
      type: 'select',
      operator: 'equal',
      value: 'pending',
      source: 'header',
      label: 'Статус',
    },
    amount: {
      id: 'amount',
      field: 'amount',
      type: 'numberRange',
      operator: 'in_range',
      value: { from: '1000', to: '' },
      source: 'toolbar',
      label: 'Сумма',
    },
  },
  sort: [{ id: 'amount', desc: true }],
};
const encoded = Buffer.from(JSON.stringify(state)).toString('base64url');

const page = await buildTablePage();
try {
  for (const theme of ['light', 'dark']) {
    const rows = demoRows(120);
    await withTablePage(
      page,
      { tables: { clients: { rows, withTotal: true } }, theme, viewport: { width: 1360, height: 820 } },
      async ({ tab, show }) => {
        await tab.evaluate(
          (value) =>
            window.history.replaceState(
              null,
              '',
              `${window.location.pathname}${window.location.search}&qzq.clients=${value}`,
            ),
          encoded,
        );
        await show({ tableRef: { module: 'clients' }, tableSpec: SPEC, formRef: { module: 'client_card' } });
        await tab.getByText('Клиент 00119').first().waitFor();
        await tab.locator('tbody tr').nth(1).getByRole('checkbox').check({ force: true });
        await tab.screenshot({ path: artifactPath(`builder-table-${theme}.png`) });
        await tab.getByRole('button', { name: 'Фильтры таблицы' }).click();
        await tab.screenshot({ path: artifactPath(`builder-table-panel-${theme}.png`) });
        await tab.getByRole('button', { name: 'Закрыть фильтры' }).click();
        await tab.getByRole('button', { name: 'Изменить' }).first().click();
        await tab.getByRole('dialog').waitFor();
        await tab.waitForTimeout(600);
        await tab.screenshot({ path: artifactPath(`builder-table-form-${theme}.png`) });
      },
    );
  }
} finally {
  page.remove();
}
